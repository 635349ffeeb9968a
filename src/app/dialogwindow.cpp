#include "app/dialogwindow.h"

#include "app/aboutform.h"
#include "app/mainform.h"
#include "profiles/ui/sizeform.h"
#include "settings/ui/settingform.h"

#include <QWidget>
#include <QWindow>

void MakeMainWindowDialog(QWidget *dialog)
{
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    if (!MainForm)
        return;
    // Both platform windows are made now; a transient parent set after the first map is
    // ignored by some window managers.
    MainForm->winId();
    dialog->winId();
    dialog->windowHandle()->setTransientParent(MainForm->windowHandle());
}

void CentreOnMainWindow(QWidget *dialog)
{
    if (!MainForm)
        return;
    // A top-level widget's position is its frame's.
    const QRect frame = dialog->frameGeometry();
    dialog->move(MainForm->frameGeometry().center()
                 - QPoint(frame.width() / 2, frame.height() / 2));
}

void CloseMainWindowDialogs()
{
    for (QWidget *dialog : {static_cast<QWidget *>(SizeForm), static_cast<QWidget *>(SettingForm),
                            static_cast<QWidget *>(AboutForm)}) {
        if (dialog && dialog->isVisible())
            dialog->close();
    }
}
