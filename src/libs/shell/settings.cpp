/*
 * Reads and writes the program's settings file and its search history file. settingsFromDocument
 * turns an INI document into Settings key by key, falling back to Settings::defaults, which
 * centres the window from the screen size in twips. saveSettings writes the values back in the
 * order of settingsKeys(), so its value list and that key list must keep the same length and
 * order. The search history file holds optional leading "//" lines, then the search text, then one
 * entry per line; it is written atomically.
 */
#include "settings.h"

#include "shell/inifile.h"
#include "util/atomicfile.h"
#include "util/sjis.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace Tomo::Shell {

namespace {

constexpr char16_t FormMain[] = u"FORM MAIN";
constexpr char16_t Option[] = u"OPTION";
constexpr char16_t Service[] = u"SERVICE";

// A value that is not an integer once trimmed, or that lies outside the signed 16- or 32-bit
// range, gives the default. For example, "40000" gives the default when sixteenBit is set, because
// it exceeds 32767, and gives 40000 otherwise.
int readNumber(
    const IniDocument &document, const char16_t *section, const char16_t *key, int defaultValue, bool sixteenBit)
{
    const QString text = document.value(QStringView(section), QStringView(key));
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return defaultValue;
    }
    const qlonglong low = sixteenBit ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    const qlonglong high = sixteenBit ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    if (number < low || number > high) {
        return defaultValue;
    }
    return int(number);
}

// Booleans are written as "True"/"False"; numbers are accepted too, zero meaning false.
bool readBoolean(const IniDocument &document, const char16_t *section, const char16_t *key, bool defaultValue)
{
    const QString text = document.value(QStringView(section), QStringView(key)).trimmed();
    if (text.compare(u"True", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(u"False", Qt::CaseInsensitive) == 0) {
        return false;
    }
    // Text that is neither "True" nor "False" in any case is read as a number: "2" gives true, "0"
    // gives false, and "yes" or an empty text gives the default.
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : defaultValue;
}

// Surrounding blanks are dropped, and there is no default to fall back on.
QString readText(const IniDocument &document, const char16_t *section, const char16_t *key)
{
    return document.value(QStringView(section), QStringView(key)).trimmed();
}

QString booleanText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

// "address:port" from the trimmed parts, e.g. " host " and "8080" give "host:8080". The result is
// empty when the proxy is off or either part is blank.
QString Settings::proxyText() const
{
    const QString address = proxyAddress.trimmed();
    const QString port = proxyPort.trimmed();
    if (!proxyUse || address.isEmpty() || port.isEmpty()) {
        return {};
    }
    return address + u':' + port;
}

// Only left and top depend on the screen: a 12800 by 8800 twip area is centred. For example, a
// screen 19200 twips wide gives left = (19200 - 12800) / 2 = 3200. Every other field keeps its
// member default.
Settings Settings::defaults(int screenWidthTwips, int screenHeightTwips)
{
    Settings settings;
    settings.left = (screenWidthTwips - 12800) / 2;
    settings.top = (screenHeightTwips - 8800) / 2;
    return settings;
}

// The order matters: saveSettings pairs each key with the value at the same index.
QList<SettingsKey> settingsKeys()
{
    return {
        { FormMain, u"LEFT" },
        { FormMain, u"TOP" },
        { FormMain, u"WIDTH" },
        { FormMain, u"HEIGHT" },
        { FormMain, u"WINDOW SHADE" },
        { FormMain, u"STATE" },
        { Option, u"PAGES" },
        { Option, u"PANE" },
        { Option, u"INFORMATION PANEL" },
        { Option, u"IMAGE" },
        { Option, u"SPLIT" },
        { Option, u"START ADDRESS" },
        { Option, u"BROWSER" },
        { Option, u"PROXY USE" },
        { Option, u"PROXY ADDRESS" },
        { Option, u"PROXY PORT" },
        { Service, u"API" },
        { Service, u"ALLOWED SITE" },
    };
}

Settings settingsFromDocument(const IniDocument &document, int screenWidthTwips, int screenHeightTwips)
{
    const Settings defaults = Settings::defaults(screenWidthTwips, screenHeightTwips);
    Settings settings;
    settings.left = readNumber(document, FormMain, u"LEFT", defaults.left, false);
    settings.top = readNumber(document, FormMain, u"TOP", defaults.top, false);
    settings.width = readNumber(document, FormMain, u"WIDTH", defaults.width, false);
    settings.height = readNumber(document, FormMain, u"HEIGHT", defaults.height, false);
    settings.windowShade = readNumber(document, FormMain, u"WINDOW SHADE", defaults.windowShade, true);
    // STATE defaults to 1, and a stored 1 is read as 0, so both a missing key and 1 end up as 0.
    // Any other value within 16 bits is kept.
    const int state = readNumber(document, FormMain, u"STATE", 1, true);
    settings.state = state == 1 ? 0 : state;
    settings.pages = readNumber(document, Option, u"PAGES", defaults.pages, false);
    settings.pane = readNumber(document, Option, u"PANE", defaults.pane, false);
    settings.informationPanel = readNumber(document, Option, u"INFORMATION PANEL", defaults.informationPanel, false);
    settings.image = readNumber(document, Option, u"IMAGE", defaults.image, false);
    settings.split = readNumber(document, Option, u"SPLIT", defaults.split, true);
    settings.startAddress = readText(document, Option, u"START ADDRESS");
    settings.browser = readText(document, Option, u"BROWSER");
    settings.proxyUse = readBoolean(document, Option, u"PROXY USE", defaults.proxyUse);
    settings.proxyAddress = readText(document, Option, u"PROXY ADDRESS");
    settings.proxyPort = readText(document, Option, u"PROXY PORT");
    // Only a value equal to Settings::ApiClassic after lowercasing is kept. Every other value, an
    // empty one included, becomes ApiCurrent.
    const QString api = readText(document, Service, u"API").toLower();
    settings.api = api == QStringView(Settings::ApiClassic) ? api : QString::fromUtf16(Settings::ApiCurrent);
    settings.allowedSite = readText(document, Service, u"ALLOWED SITE");
    return settings;
}

Settings loadSettings(const QString &fileName, int screenWidthTwips, int screenHeightTwips)
{
    return settingsFromDocument(IniDocument::load(fileName), screenWidthTwips, screenHeightTwips);
}

Util::WriteResult saveSettings(const QString &fileName, const Settings &settings)
{
    // Listed in the same order as settingsKeys(). Adding a setting needs a row in both lists, at
    // the same position.
    const QStringList values {
        QString::number(settings.left),
        QString::number(settings.top),
        QString::number(settings.width),
        QString::number(settings.height),
        QString::number(settings.windowShade),
        QString::number(settings.state),
        QString::number(settings.pages),
        QString::number(settings.pane),
        QString::number(settings.informationPanel),
        QString::number(settings.image),
        QString::number(settings.split),
        settings.startAddress,
        settings.browser,
        booleanText(settings.proxyUse),
        settings.proxyAddress,
        settings.proxyPort,
        settings.api,
        settings.allowedSite,
    };
    const QList<SettingsKey> keys = settingsKeys();
    IniDocument document;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Values are trimmed as they are written, just as readText trims them on reading.
        document.setValue(QString::fromUtf16(keys[i].section), QString::fromUtf16(keys[i].key), values[i].trimmed());
    }
    return document.save(fileName);
}

SearchHistory loadSearchHistory(const QString &fileName)
{
    SearchHistory history;
    // A file that cannot be read gives an empty history.
    const std::optional<QByteArray> bytes = Util::readWholeFile(fileName);
    if (!bytes) {
        return history;
    }
    const QStringList lines = Util::splitSjisLines(*bytes);
    // Only "//" lines before the search text are skipped. A later line starting with "//" is kept
    // as an entry.
    qsizetype i = 0;
    while (i < lines.size() && lines[i].startsWith(u"//")) {
        ++i;
    }
    if (i < lines.size()) {
        history.text = lines[i++];
    }
    for (; i < lines.size(); ++i) {
        history.entries.append(lines[i]);
    }
    return history;
}

Util::WriteResult saveSearchHistory(const QString &fileName, const SearchHistory &history)
{
    // The layout mirrors loadSearchHistory: the search text on the first line, then the entries,
    // with no "//" header.
    return Util::writeFileAtomically(fileName, Util::joinSjisLines(QStringList { history.text } + history.entries));
}

} // namespace Tomo::Shell
