// The About and Help commands of the small tool bar.
#include "app/mainform.h"

#include "app/aboutform.h"
#include "app/helpfile.h"
#include "app/programinfo.h"
#include "platform/platform.h"

#include <QShortcut>
#include <QToolButton>

void TMainForm::bindProductHandlers()
{
    connect(sbtnAbout, &QToolButton::clicked, this, &TMainForm::tbtnAboutClick);
    connect(sbtnHelp, &QToolButton::clicked, this, &TMainForm::tbtnHelpClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TMainForm::tbtnHelpClick);
}

void TMainForm::tbtnAboutClick()
{
    if (!AboutForm)
        new TAboutForm;
    AboutForm->show();
    AboutForm->raise();
    AboutForm->activateWindow();
}

void TMainForm::tbtnHelpClick()
{
    // Nothing to open is no error worth a message: the user sees no help, as with a shell
    // that fails.
    const QString target = HelpTarget(ProgramInfo::HelpFile);
    if (!target.isEmpty())
        Platform::ShellOpen(this, target);
}
