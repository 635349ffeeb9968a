// The whole window is the drop target for files and folders from the file managers; what is
// dropped goes to the task pane, which adds it.
#include "app/mainform.h"

#include "tasks/ui/taskpane.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The local files and folders a drag carries, as native paths.
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    }
    return paths;
}

// Files are only read, never taken away: a drop is accepted as a copy (or a link), because a
// file manager deletes the originals of a drop accepted as a move.
bool acceptWithoutMove(QDropEvent *event)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

} // namespace

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_taskPane->TakesDrops() && !localPaths(event->mimeData()).isEmpty())
        acceptWithoutMove(event);
    else
        event->ignore();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_taskPane->TakesDrops() && !localPaths(event->mimeData()).isEmpty())
        acceptWithoutMove(event);
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QStringList names = localPaths(event->mimeData());
    if (!m_taskPane->TakesDrops() || names.isEmpty() || !acceptWithoutMove(event)) {
        event->ignore();
        return;
    }
    // Probing takes a while; the file manager that dropped should not wait for it.
    QMetaObject::invokeMethod(
            m_taskPane, [pane = m_taskPane, names] { pane->WMDropFiles(names); },
            Qt::QueuedConnection);
}
