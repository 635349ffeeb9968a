/*
 * Lets test code reach the windows of the latest TestWindows through a file-local pointer set on
 * construction and cleared on destruction; the accessors return null when there is none.
 */
#include "testwindows.h"

#include "app/aboutform.h"
#include "app/mainform.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "settings/ui/settingform.h"

#include <QComboBox>

namespace {

TestWindows *g_current = nullptr;

} // namespace

TestWindows::TestWindows(const StartupInfo &startup)
    : ProgramWindows(startup)
{
    g_current = this;
}

TestWindows::~TestWindows()
{
    // Only its own instance clears the pointer, so an older instance's end keeps a newer one's
    // pointer.
    if (g_current == this)
        g_current = nullptr;
}

TMainForm *CurrentMainForm()
{
    return g_current ? &g_current->Main() : nullptr;
}

TBatch &TheBatch()
{
    // This accessor cannot return null, so it asserts that windows exist.
    Q_ASSERT(g_current);
    return g_current->Batch();
}

TAboutForm *CurrentAboutForm()
{
    return g_current ? g_current->Main().AboutBox() : nullptr;
}

TSettingForm *CurrentSettingForm()
{
    return g_current ? g_current->Main().SettingsDialog() : nullptr;
}

TSizeForm *CurrentSizeForm()
{
    return g_current ? g_current->Main().SizeDialog() : nullptr;
}

bool ChooseWindowProfile(const QString &name)
{
    auto *list = WindowControl<QComboBox>("cmbProfile");
    auto *pane = WindowPart<TProfilePane>();
    Q_ASSERT(list && pane);
    const int index = list->findText(name);
    // For a missing name the index is -1, which leaves nothing chosen.
    list->setCurrentIndex(index);
    pane->cmbProfileChange();
    return index >= 0;
}
