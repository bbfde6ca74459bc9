#pragma once

#include "util/atomicfile.h"

#include <QString>
#include <QStringList>

namespace Tomo::Shell {

class IniDocument;

// Twips per logical pixel at 96 DPI; window geometry is stored in twips.
constexpr int TwipsPerPixel = 15;

// The values of the settings file. Geometry is in twips, the split position in pixels.
struct Settings
{
    int left = 0;
    int top = 0;
    int width = 12800;
    int height = 8800;
    int windowShade = 0;
    int state = 0; // 0 normal, 2 maximized (a stored 1, minimized, opens normal)
    int pages = 1;
    int pane = 3;
    int informationPanel = 0;
    int image = 1;
    int split = 160;
    QString startAddress;
    QString browser;
    bool proxyUse = false;
    QString proxyAddress;
    QString proxyPort;
    // The SERVICE section, written after the sixteen keys above: which form of the Web Service the program
    // speaks ("current", today's service, or "classic", the old forms a compatible service still serves),
    // and the web site address the application is registered for (sent as Origin and Referer).
    QString api = QString::fromUtf16(ApiCurrent);
    QString allowedSite;

    static constexpr char16_t ApiCurrent[] = u"current";
    static constexpr char16_t ApiClassic[] = u"classic";

    // "address:port" when a proxy is to be used, else empty.
    QString proxyText() const;

    // The defaults for a screen of the given size in twips.
    static Settings defaults(int screenWidthTwips, int screenHeightTwips);
};

// Sections and keys in the order the file is written.
struct SettingsKey
{
    const char16_t *section;
    const char16_t *key;
};
QList<SettingsKey> settingsKeys();

// Reads the settings file; a missing file, section or key, or a number key that does not hold a
// number, gives the default of that key. An "API" other than "current" or "classic" (any case) is "current".
Settings loadSettings(const QString &fileName, int screenWidthTwips, int screenHeightTwips);
Settings settingsFromDocument(const IniDocument &document, int screenWidthTwips, int screenHeightTwips);

// Writes exactly the sixteen keys in their order, then the SERVICE section's "API" and "ALLOWED SITE",
// every text trimmed. The new file is written
// completely before it replaces the old one, so an interrupted or failed save leaves the old settings; a failure
// says which file and why.
Util::WriteResult saveSettings(const QString &fileName, const Settings &settings);

// The search box history: the box's text and its list entries.
struct SearchHistory
{
    QString text;
    QStringList entries;
};

// Leading lines that begin with "//" are skipped before the text line. A missing file gives
// an empty history.
SearchHistory loadSearchHistory(const QString &fileName);
Util::WriteResult saveSearchHistory(const QString &fileName, const SearchHistory &history);

} // namespace Tomo::Shell
