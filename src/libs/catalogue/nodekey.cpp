/*
 * Converts node keys to and from their text form and maps them to markets. One prefix table pairs
 * each text prefix with its kind: parse looks the prefix up to find the kind, and toString looks
 * the kind up to find the prefix, so a new kind needs a row there as well as in the enum. The
 * favorites root has no row and is handled through RootText in both directions. Numbers are read
 * strictly, so any text that parses prints back exactly as it was.
 */
#include "catalogue/nodekey.h"

namespace Tomo::Catalogue {

namespace {

// The favorites root's whole text, which has no underscore; parse checks for it before splitting.
constexpr QStringView RootText = u"Root";

struct Prefix
{
    QStringView text;
    NodeKind kind;
};

// Each prefix and each kind appears at most once, which keeps text and key one to one.
constexpr Prefix Prefixes[] = {
    { u"Genre", NodeKind::Genre },
    { u"Books", NodeKind::Books },
    { u"Auction", NodeKind::Auction },
    { u"Area", NodeKind::Area },
    { u"Folder", NodeKind::Folder },
    { u"Search", NodeKind::Preset },
};

// A linear search; FavoritesRoot has no row and gets an empty view.
QStringView prefixOf(NodeKind kind)
{
    for (const Prefix &prefix : Prefixes) {
        if (prefix.kind == kind) {
            return prefix.text;
        }
    }
    return {};
}

// The number of a key: plain ASCII decimal, no leading zeros, at most NodeKey::MaxNumber.
std::optional<qsizetype> readNumber(QStringView digits)
{
    // Rejecting leading zeros keeps one text per key: "Genre_007" would otherwise name the same
    // row as "Genre_7". "0" alone still passes.
    if (digits.isEmpty() || (digits.size() > 1 && digits.front() == u'0')) {
        return std::nullopt;
    }
    qsizetype number = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        number = number * 10 + (c.unicode() - u'0');
        // Checked after every digit, so the value never grows more than one digit past MaxNumber;
        // "Genre_2147483648" fails at its last digit.
        if (number > NodeKey::MaxNumber) {
            return std::nullopt;
        }
    }
    return number;
}

} // namespace

NodeKey NodeKey::genre(Market market, qsizetype row)
{
    switch (market) {
    case Market::Books:
        return { NodeKind::Books, row };
    case Market::Auction:
        return { NodeKind::Auction, row };
    case Market::Ichiba:
        break;
    default:
        // Only debug builds stop here; otherwise the key falls through to the Ichiba kind below.
        Q_ASSERT_X(false, "NodeKey::genre", "not a genre market");
        break;
    }
    return { NodeKind::Genre, row };
}

std::optional<NodeKey> NodeKey::parse(QStringView text)
{
    if (text == RootText) {
        return favoritesRoot();
    }
    // The first underscore splits prefix from number, so a second underscore lands among the
    // digits and fails readNumber.
    const qsizetype underscore = text.indexOf(u'_');
    if (underscore < 0) {
        return std::nullopt;
    }
    const QStringView prefix = text.left(underscore);
    for (const Prefix &known : Prefixes) {
        if (known.text == prefix) {
            const std::optional<qsizetype> number = readNumber(text.mid(underscore + 1));
            if (!number) {
                return std::nullopt;
            }
            return NodeKey(known.kind, *number);
        }
    }
    return std::nullopt;
}

std::optional<Market> NodeKey::market() const
{
    switch (m_kind) {
    case NodeKind::Genre:
        return Market::Ichiba;
    case NodeKind::Books:
        return Market::Books;
    case NodeKind::Auction:
        return Market::Auction;
    case NodeKind::Area:
        return Market::Travel;
    case NodeKind::FavoritesRoot:
    case NodeKind::Folder:
    case NodeKind::Preset:
        break;
    }
    return std::nullopt;
}

bool NodeKey::isGenre() const
{
    return m_kind == NodeKind::Genre || m_kind == NodeKind::Books || m_kind == NodeKind::Auction;
}

QString NodeKey::toString() const
{
    if (m_kind == NodeKind::FavoritesRoot) {
        return RootText.toString();
    }
    // For example, an Area key numbered 12 gives "Area_12".
    QString text = prefixOf(m_kind).toString();
    text += u'_';
    text += QString::number(m_number);
    return text;
}

} // namespace Tomo::Catalogue
