/*
 * Reads profile files into TProfile rows: OpenProfile refuses files that are no profile,
 * ParameterNames walks the parameter names of Main, ParameterGrid gives each parameter a grid from
 * the one before it, and ReadProfile builds one row per parameter, throwing EListError when an
 * Index falls outside its pick list.
 */
#include "profiles/profileloader.h"

#include "base/filenames.h"
#include "base/newinifiles.h"
#include "profiles/profile.h"
#include "profiles/profilecatalogue.h"

#include <QDir>
#include <QFileInfo>

EListError::EListError(int index)
    : std::runtime_error(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString())
    , m_message(QString::fromStdString(what()))
    , m_index(index)
{ }

int ParameterGrid(int sort, int previousGrid)
{
    // For example, Sort values 2, -1, 7 put three parameters in audio, audio, audio, while a first
    // parameter with no Sort (-1) goes to video.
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
        // A count of 5 with keys 0, 1 and 3 gives two names: the missing key 2 ends the list.
        if (!ini.KeyExists(main, key))
            break;
        names << ini.ReadString(main, key, QString());
    }
    return names;
}

std::unique_ptr<TNewInifile> OpenProfile(const QString &path)
{
    auto ini = std::make_unique<TNewInifile>(path);
    const auto refuse = [&path](const QString &reason) {
        return EIniFileError(QStringLiteral("The profile \"%1\" cannot be read: %2 %3")
                                     .arg(RemoveFileExt(QFileInfo(path).fileName()),
                                          QDir::toNativeSeparators(path), reason));
    };
    if (!ini->HoldsText())
        throw refuse(QStringLiteral("is not plain text (UTF-16 or bytes that are not text)."));
    if (!ini->KeyExists(QStringLiteral("Main"), QStringLiteral("Type")))
        throw refuse(QStringLiteral("has no \"Type\" in its section \"Main\"."));
    return ini;
}

bool ReadProfile(const QString &path, TProfile &profile)
{
    if (!QFileInfo(path).isFile())
        return false;
    // Emptied before OpenProfile can throw, so a refused file leaves no rows but keeps the
    // previous path and type.
    profile.rows.clear();

    const std::unique_ptr<TNewInifile> ini = OpenProfile(path);
    const QString main = QStringLiteral("Main");
    profile.path = path;
    profile.type = ini->ReadString(main, QStringLiteral("Type"), QStringLiteral("mp4"));
    int grid = 0;
    for (const QString &name : ParameterNames(*ini)) {
        TProfileRow row;
        row.key = name;
        row.grid = grid = ParameterGrid(ini->ReadInteger(name, QStringLiteral("Sort"), -1), grid);
        row.readOnly = ini->ReadBool(name, QStringLiteral("ReadOnly"), false);
        const QString caption = ini->ReadString(name, QStringLiteral("Caption"), QString());
        row.list = ini->ReadBool(name, QStringLiteral("List"), true);
        if (row.list) {
            row.pickList = SplitList(caption);
            const int index = ini->ReadInteger(name, QStringLiteral("Index"), 0);
            // For example, Caption "a,b," gives two items, so Index 2 throws; the row is appended
            // first with its pick list and an empty value.
            if (index < 0 || index >= row.pickList.size()) {
                profile.rows.append(row);
                throw EListError(index);
            }
            row.value = row.pickList.at(index);
        } else {
            row.value = caption;
        }
        profile.rows.append(row);
    }
    return true;
}
