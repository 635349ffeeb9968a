#include "profiles/profileloader.h"

#include "profiles/newinifiles.h"
#include <QFileInfo>

EListError::EListError(int index)
    : std::runtime_error(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString())
    , m_message(QString::fromStdString(what()))
    , m_index(index)
{ }

int ParameterGrid(int sort, int previousGrid)
{
    if (sort == VideoGrid || sort == AudioGrid || sort == AdvancedGrid)
        return sort;
    return previousGrid == AudioGrid || previousGrid == AdvancedGrid ? previousGrid : VideoGrid;
}

QStringList ParameterNames(const TNewInifile &ini)
{
    const QString main = QStringLiteral("Main");
    const int count = ini.ReadInteger(main, QStringLiteral("Para"), 0);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        if (!ini.KeyExists(main, key))
            break;
        names << ini.ReadString(main, key, QString());
    }
    return names;
}
