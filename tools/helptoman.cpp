// Turns a page of the help into a manual page, so the two never tell different stories:
//     helptoman <page.html> <out.1> <name> <version> <summary> <synopsis> [<see also>]
// The page's first heading becomes the NAME line's subject (<summary> says it in a few words),
// its text before the first subheading the DESCRIPTION, each subheading a section of its own.
// Paragraphs, tables of two columns (a tagged paragraph per row), lists, code and bold text are
// kept; links keep their text; the help's row of links to the other pages is left out. <see also>
// names the related commands ("vantrel-cli") for a closing SEE ALSO section.
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

QString decodeEntities(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(\\d+);"));
    QRegularExpressionMatch match;
    while ((match = numeric.match(text)).hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(),
                     QChar(match.captured(1).toInt()));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QString(QChar(0xa0)));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Text as roff prints it literally: backslashes escaped, and in code a minus sign that stays one
// where the page is copied from.
QString roffText(const QString &text, bool code)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\e");
        else if (code && c == QLatin1Char('-'))
            out += QLatin1String("\\-");
        else if (c == QChar(0xb7))
            out += QLatin1String("\\(bu");
        else if (c == QChar(0xa0))
            out += QLatin1String("\\ ");
        else
            out += c;
    }
    return out;
}

class ManWriter
{
public:
    explicit ManWriter(QString &out)
        : m_out(out)
    { }

    void request(const QString &line)
    {
        endLine();
        m_out += line + QLatin1Char('\n');
    }
    void text(const QString &raw, bool code)
    {
        QString text = decodeEntities(raw);
        text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        if (m_atLineStart) {
            text = text.trimmed().isEmpty() ? QString() : text;
            while (text.startsWith(QLatin1Char(' ')))
                text.remove(0, 1);
        }
        if (text.isEmpty())
            return;
        QString escaped = roffText(text, code);
        // A line starting with a dot or an apostrophe would be read as a request.
        if (m_atLineStart
            && (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\''))))
            escaped.prepend(QLatin1String("\\&"));
        m_out += escaped;
        m_atLineStart = false;
    }
    void font(const char *change)
    {
        m_out += QLatin1String(change);
        m_atLineStart = false;
    }
    void endLine()
    {
        if (!m_atLineStart) {
            while (m_out.endsWith(QLatin1Char(' ')))
                m_out.chop(1);
            m_out += QLatin1Char('\n');
        }
        m_atLineStart = true;
    }

private:
    QString &m_out;
    bool m_atLineStart = true;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr,
                     "usage: helptoman <page.html> <out.1> <name> <version> <summary> "
                     "<synopsis> [<see also>]\n");
        return 2;
    }
    QFile page(QString::fromLocal8Bit(argv[1]));
    if (!page.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "helptoman: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(page.readAll());
    const QString name = QString::fromLocal8Bit(argv[3]);
    const QString version = QString::fromLocal8Bit(argv[4]);
    const QString summary = QString::fromLocal8Bit(argv[5]);
    const QString synopsis = QString::fromLocal8Bit(argv[6]);

    QString out;
    ManWriter man(out);
    man.request(QStringLiteral(".TH \"%1\" 1 \"\" \"Vantrel %2\" \"User Commands\"")
                        .arg(name.toUpper(), version));
    man.request(QStringLiteral(".SH NAME"));
    man.text(name, true);
    man.font(" \\- ");
    man.text(summary, false);
    man.request(QStringLiteral(".SH SYNOPSIS"));
    man.font("\\fB");
    man.text(name, true);
    man.font("\\fR ");
    man.text(synopsis, true);

    const int bodyStart = html.indexOf(QLatin1String("<body>"));
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z0-9]+)([^>]*)>"));
    int position = bodyStart < 0 ? 0 : bodyStart + 6;
    int skipDepth = 0; // inside the row of links to the other pages, or the page's title
    bool inHeader = false;
    bool descriptionStarted = false;
    bool sectionStarts = false; // its first paragraph needs no paragraph break of its own
    int cell = 0;
    int codeDepth = 0;
    for (auto it = tag.globalMatch(html, position); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString between = html.mid(position, match.capturedStart() - position);
        position = match.capturedEnd();
        if (skipDepth == 0 && !inHeader)
            man.text(between, codeDepth > 0);
        const bool closing = !match.captured(1).isEmpty();
        const QString element = match.captured(2).toLower();
        const QString attributes = match.captured(3);
        if (skipDepth > 0) {
            if (element == QLatin1String("p") || element == QLatin1String("h1"))
                skipDepth += closing ? -1 : 1;
            continue;
        }
        if (element == QLatin1String("p") && !closing
            && attributes.contains(QLatin1String("class=\"nav\""))) {
            skipDepth = 1;
        } else if (element == QLatin1String("h1")) {
            skipDepth = closing ? 0 : 1;
        } else if (element == QLatin1String("h2")) {
            if (!closing) {
                inHeader = true;
                // The heading's text, upper case, as the section's name.
                const int end = html.indexOf(QLatin1String("</h2>"), position);
                QString heading = decodeEntities(html.mid(position, end - position));
                heading.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
                man.request(QStringLiteral(".SH \"%1\"")
                                    .arg(roffText(heading.simplified().toUpper(), false)));
                descriptionStarted = true;
                sectionStarts = true;
            } else {
                inHeader = false;
            }
        } else if (inHeader) {
            continue;
        } else if (element == QLatin1String("p") && !closing) {
            if (!descriptionStarted) {
                man.request(QStringLiteral(".SH DESCRIPTION"));
                descriptionStarted = true;
            } else if (!sectionStarts) {
                man.request(QStringLiteral(".PP"));
            }
            sectionStarts = false;
        } else if (element == QLatin1String("tr") && !closing) {
            cell = 0;
        } else if (element == QLatin1String("th") && !closing) {
            // The table's column headings say nothing a tagged paragraph does not.
            position = html.indexOf(QLatin1String("</tr>"), position);
            it = tag.globalMatch(html, position);
        } else if (element == QLatin1String("table") || element == QLatin1String("ul")) {
            sectionStarts = false;
        } else if (element == QLatin1String("td") && !closing) {
            if (cell == 0)
                man.request(QStringLiteral(".TP"));
            else
                man.endLine();
            ++cell;
        } else if (element == QLatin1String("li") && !closing) {
            man.request(QStringLiteral(".IP \\(bu 2"));
        } else if (element == QLatin1String("br")) {
            man.request(QStringLiteral(".br"));
        } else if (element == QLatin1String("code") || element == QLatin1String("b")) {
            if (element == QLatin1String("code"))
                codeDepth += closing ? -1 : 1;
            man.font(closing ? "\\fR" : "\\fB");
        }
    }
    if (argc == 8) {
        man.request(QStringLiteral(".SH \"SEE ALSO\""));
        const QStringList related
                = QString::fromLocal8Bit(argv[7]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < related.size(); ++i) {
            man.font("\\fB");
            man.text(related.at(i), true);
            man.font(i + 1 < related.size() ? "\\fR(1), " : "\\fR(1)");
        }
    }
    man.endLine();

    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0) {
        std::fprintf(stderr, "helptoman: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
