// The About and Help commands of the small tool bar.
#include "app/mainform.h"

#include "app/aboutform.h"
#include "app/helpfile.h"
#include "app/programinfo.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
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
    const QString target = HelpTarget(ProgramInfo::HelpFile);
    if (!target.isEmpty() && Platform::ShellOpen(this, target))
        return;
    // A desktop without a program for the help still shows it: in a window of our own.
    const QString html = HelpHtmlFile(ProgramInfo::HelpFile);
    if (QFileInfo(html).isFile()) {
        Platform::ShowHelpPages(this, html);
        return;
    }
    Platform::MessageBox(this,
                         QStringLiteral("The help cannot be shown: \"%1\" is missing.")
                                 .arg(QDir::toNativeSeparators(html)),
                         QStringLiteral("Help"), Platform::MessageIcon::Warning,
                         Platform::MessageButtons::Ok);
}
