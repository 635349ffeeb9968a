#include "base/outputfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

const QString UnfinishedMark = QStringLiteral(".unfinished-");

// The most bytes a file name may have on the file systems the program writes to.
constexpr qsizetype NameMaxBytes = 255;

// `base` cut at a character's end so that it and `tail` together fit in one file name. The
// output's name fits, but the mark and token make its temporary name longer; the shortened form
// still ends with the mark, the token and the extension, so it is known for what it is.
QString fittingBase(QString base, const QString &tail)
{
    const qsizetype tailBytes = QFile::encodeName(tail).size();
    while (!base.isEmpty() && QFile::encodeName(base).size() + tailBytes > NameMaxBytes)
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
    return base;
}

// One spelling per file: links and ".." resolve when the file exists; a name not yet written is
// compared by its cleaned absolute path.
QString nameKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

TRunOutputNames::TRunOutputNames(const QStringList &inputs)
{
    for (const QString &input : inputs)
        m_names.insert(nameKey(input));
}

bool TRunOutputNames::Taken(const QString &path) const
{
    return m_names.contains(nameKey(path));
}

void TRunOutputNames::Add(const QString &path)
{
    m_names.insert(nameKey(path));
}

QString NewRunToken()
{
    // Letters and digits mixed, so that no word and no date a user might write after
    // ".unfinished-" ("draft", "second", "202401") reads as a temporary name.
    for (;;) {
        const QString token
                = QString::number(QRandomGenerator::system()->generate64() % 2176782336ULL, 36)
                          .rightJustified(6, QLatin1Char('0'));
        const auto isDigit = [](QChar c) { return c.isDigit(); };
        if (std::any_of(token.begin(), token.end(), isDigit)
            && !std::all_of(token.begin(), token.end(), isDigit))
            return token;
    }
}

QString TemporaryOutputPath(const QString &outputPath, const QString &runToken)
{
    const QFileInfo info(outputPath);
    const QString suffix = info.suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // The folder part is kept as written, so the file lands where the output will be.
    const QString stem = outputPath.left(outputPath.size() - ext.size());
    const qsizetype nameStart
            = std::max(stem.lastIndexOf(QLatin1Char('/')), stem.lastIndexOf(QDir::separator())) + 1;
    const auto candidateFor = [&](int counter) {
        QString tail = UnfinishedMark + runToken;
        if (counter > 1)
            tail += QLatin1Char('-') + QString::number(counter);
        tail += ext;
        return stem.left(nameStart) + fittingBase(stem.mid(nameStart), tail) + tail;
    };
    QString candidate = candidateFor(1);
    for (int counter = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink();
         ++counter)
        candidate = candidateFor(counter);
    return candidate;
}

bool IsTemporaryOutputName(const QString &fileName)
{
    // Exactly what NewRunToken() and TemporaryOutputPath() make: six lower-case letters and
    // digits with at least one of each, an optional counter, then the output's extension.
    static const QRegularExpression pattern(QStringLiteral(
            "\\.unfinished-(?=[a-z]{0,5}[0-9])(?=[0-9]{0,5}[a-z])[0-9a-z]{6}(-[0-9]+)?"
            "(\\.[^./\\\\]*)?$"));
    return pattern.match(fileName).hasMatch();
}

bool CommitOutput(const QString &temporaryPath, const QString &outputPath, bool replace,
                  QString &error)
{
    if (replace) {
        // One rename that replaces the target: there is no moment without a file of that name.
        std::error_code code;
        std::filesystem::rename(std::filesystem::u8path(temporaryPath.toStdString()),
                                std::filesystem::u8path(outputPath.toStdString()), code);
        if (!code)
            return true;
        error = QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                        .arg(temporaryPath, outputPath, QString::fromLocal8Bit(code.message()));
        return false;
    }
    // QFile::rename never replaces an existing file.
    QFile file(temporaryPath);
    if (file.rename(outputPath))
        return true;
    error = QStringLiteral("Cannot rename \"%1\" to \"%2\". %3")
                    .arg(temporaryPath, outputPath,
                         QFileInfo::exists(outputPath)
                                 ? QStringLiteral("A file of that name appeared meanwhile.")
                                 : file.errorString());
    return false;
}

void DiscardOutput(const QString &temporaryPath)
{
    if (!temporaryPath.isEmpty())
        QFile::remove(temporaryPath);
}
