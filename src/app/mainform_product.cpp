// The About and Help commands of the small tool bar.
#include "app/mainform.h"

#include "app/aboutform.h"
#include "platform/helpfile.h"
#include "conversion/batch.h"

#include <QShortcut>

void TMainForm::bindProductHandlers()
{
    // F1 opens the help anywhere in the window, as the Help button does.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TMainForm::tbtnHelpClick);
}

void TMainForm::tbtnAboutClick()
{
    // Kept through a QPointer, so a box deleted elsewhere is made again here rather than used.
    if (!m_about)
        m_about = new TAboutForm(*this, Batch().Place().version);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TMainForm::tbtnHelpClick()
{
    ShowProgramHelp(this);
}
