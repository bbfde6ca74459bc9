/*
 * Sends requests to the web service and turns its answers into parsed XML documents, and also
 * holds the parsing helpers the readers share. Endpoints decides for each operation whether the
 * classic REST frame or the current application API serves it; operationUrl and
 * applicationOperationUrl build the address from that choice, rotating through the developer IDs
 * for classic requests. requestXml fetches through the Transport, keeps a minimum interval between
 * requests, retries within set limits and records the failure kind, its detail and the API status,
 * which requestFailureMessage later turns into text. loadAnswer refuses answers that nest too deep
 * or are HTML pages before any reader sees them. runPages, beginRead and readDocument drive paged
 * reads and keep the last page's PageInfo between calls.
 */
#include "client.h"

#include "ichiba_p.h"
#include "requesttables.h"
#include "shell/appshell.h"
#include "shell/logging.h"

#include <QUrl>

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

using namespace Qt::StringLiterals;

namespace Tomo::WebService {

namespace {

bool isUnreserved(char16_t c)
{
    // The characters that percent-encoding leaves as they are. Everything else is escaped by
    // encodeCode.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'
        || c == u'_' || c == u'~';
}

RequestFailure failureOf(FetchOutcome outcome)
{
    // This is called only for results that got no answer. An Answer outcome reaching it is read as
    // an unreadable answer, and any value outside the switch falls to NetworkError.
    switch (outcome) {
    case FetchOutcome::Answer:
        return RequestFailure::Unreadable;
    case FetchOutcome::TimedOut:
        return RequestFailure::TimedOut;
    case FetchOutcome::ConnectionRefused:
        return RequestFailure::ConnectionRefused;
    case FetchOutcome::HostNotFound:
        return RequestFailure::HostNotFound;
    case FetchOutcome::ProxyFailed:
        return RequestFailure::ProxyFailed;
    case FetchOutcome::NetworkError:
        return RequestFailure::NetworkError;
    case FetchOutcome::Cancelled:
        return RequestFailure::Cancelled;
    case FetchOutcome::TooLarge:
        return RequestFailure::TooLarge;
    }
    return RequestFailure::NetworkError;
}

// Answers of the service nest fewer than ten levels; anything this deep is not one of them.
constexpr int MaxAnswerDepth = 1000;
// The beginning of an answer whose depth is read from its bytes (see loadAnswer()).
constexpr qsizetype DepthCheckedHeadBytes = 16 * 1024;

// The next node after `node` in document order below `root`, skipping the nodes under `node` unless
// `descend`; a null node after the last one. Follows the parent links, so no depth is too deep for it.
pugi::xml_node nextInDocument(const pugi::xml_node &root, pugi::xml_node node, bool descend)
{
    // Works by iteration over parent and sibling links. The climb stops at root, so nodes outside
    // root's subtree are never returned.
    if (descend && node.first_child()) {
        return node.first_child();
    }
    while (node != root) {
        if (const pugi::xml_node sibling = node.next_sibling()) {
            return sibling;
        }
        node = node.parent();
    }
    return {};
}

void findAll(const pugi::xml_node &root, const char *name, QList<pugi::xml_node> &out, bool intoMatches)
{
    for (pugi::xml_node node = root.first_child(); node;) {
        // Only elements are matched or entered. When intoMatches is false, a match's subtree is
        // skipped: for <a><a/></a> only the outer a is found, while with intoMatches true both
        // are.
        bool descend = node.type() == pugi::node_element;
        if (descend && std::strcmp(node.name(), name) == 0) {
            out.append(node);
            descend = intoMatches;
        }
        node = nextInDocument(root, node, descend);
    }
}

// The position just past the first `end` at or after `from`; size when there is none.
qsizetype skipPast(std::string_view bytes, qsizetype from, std::string_view end)
{
    const size_t at = bytes.find(end, size_t(from));
    // Returning the size when nothing is found lets each caller's loop end at the end of the
    // bytes.
    return at == std::string_view::npos ? qsizetype(bytes.size()) : qsizetype(at + end.size());
}

// The position just past the '>' that closes the tag beginning at `from`, passing over quoted
// attribute values (which may hold '>'); size when there is none. Sets selfClosing for "<a/>".
qsizetype skipTag(std::string_view bytes, qsizetype from, bool &selfClosing)
{
    const auto size = qsizetype(bytes.size());
    // Most tags hold no quoted value: then the first '>' closes them.
    if (const size_t end = bytes.find('>', size_t(from)); end != std::string_view::npos) {
        const std::string_view tag = bytes.substr(size_t(from), end - size_t(from));
        // For a tag such as <a t="x>y">, the range up to the first '>' holds a quote, so the
        // quote-aware scan below is used instead. When no '>' exists at all, the scan runs to the
        // end and returns the size.
        if (tag.find_first_of("\"'") == std::string_view::npos) {
            selfClosing = !tag.empty() && tag.back() == '/';
            return qsizetype(end) + 1;
        }
    }
    char quote = 0;
    for (qsizetype i = from; i < size; ++i) {
        const char c = bytes[size_t(i)];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            // A '/' just before the closing '>' marks a self-closing tag.
            selfClosing = i > from && bytes[size_t(i - 1)] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return size;
}

// The position just past a document type declaration beginning at `from`: its '>', passing over
// quoted texts and the bracketed internal subset with the declarations and comments in it.
qsizetype skipDoctype(std::string_view bytes, qsizetype from)
{
    const auto size = qsizetype(bytes.size());
    // For <!DOCTYPE a [<!ENTITY e "x">]>, the '[' raises open to 1 and the '<' to 2. The inner '>'
    // brings it back to 1 and the ']' to 0, so the last '>' ends the declaration.
    int open = 0; // '[' and '<' not yet closed
    char quote = 0;
    for (qsizetype i = from; i < size; ++i) {
        const char c = bytes[size_t(i)];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (bytes.substr(size_t(i), 4) == "<!--") {
            // The position lands on the comment's last character, and the loop's ++i steps past
            // it.
            i = skipPast(bytes, i + 4, "-->") - 1;
        } else if (c == '[' || c == '<') {
            ++open;
        } else if (c == ']' || (c == '>' && open > 0)) {
            --open;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return size;
}

// Whether the elements of the XML text lie more than maxDepth inside each other (the outermost
// element is at depth 1). One pass over the bytes before they are parsed: it jumps from '<' to '<'
// and reads only the tags, passing over comments, CDATA sections, processing instructions and the
// document type as the parser does, so what they hold never counts. Given the beginning of a text
// alone, it sees the depth of every element that begins there as it is in the whole text.
bool nestsDeeperThan(std::string_view bytes, int maxDepth)
{
    const auto size = qsizetype(bytes.size());
    int depth = 0;
    qsizetype i = 0;
    while (i < size) {
        const void *found = std::memchr(bytes.data() + i, '<', size_t(size - i));
        if (!found) {
            break;
        }
        // i now points just past the '<'. A '<' that is the final byte has nothing after it to
        // read.
        i = qsizetype(static_cast<const char *>(found) - bytes.data()) + 1;
        if (i >= size) {
            break;
        }
        const std::string_view rest = bytes.substr(size_t(i));
        if (rest.front() == '/') {
            // The depth never goes below 0, so stray closing tags cannot hide the depth of the
            // elements that follow.
            depth = std::max(0, depth - 1);
            i = skipPast(bytes, i, ">");
        } else if (rest.front() == '?') {
            i = skipPast(bytes, i, "?>");
        } else if (rest.starts_with("!--")) {
            i = skipPast(bytes, i + 3, "-->");
        } else if (rest.starts_with("![CDATA[")) {
            i = skipPast(bytes, i + 8, "]]>");
        } else if (rest.front() == '!') {
            i = skipDoctype(bytes, i);
        } else {
            bool selfClosing = false;
            i = skipTag(bytes, i, selfClosing);
            // The check comes before the increment and ignores selfClosing, so even an empty
            // element at level maxDepth+1 counts as too deep.
            if (depth + 1 > maxDepth) {
                return true;
            }
            depth += selfClosing ? 0 : 1;
        }
    }
    return false;
}

// Whether the text holds the character more than `count` times.
bool holdsMoreThan(std::string_view text, char c, int count)
{
    const char *const end = text.data() + text.size();
    for (const char *at = text.data(); (at = static_cast<const char *>(std::memchr(at, c, size_t(end - at))));) {
        // For example, with count 1000 this returns true at the 1001st occurrence without scanning
        // further.
        if (--count < 0) {
            return true;
        }
        ++at;
    }
    return false;
}

// Finds an element more than maxDepth levels inside the document (the outermost element is level 1).
// pugixml's own traversal follows the parent links, so no depth is too deep for it, and costs one call per
// node: far less than a second scan of the bytes.
class DepthProbe final : public pugi::xml_tree_walker
{
public:
    explicit DepthProbe(int maxDepth)
        : m_maxDepth(maxDepth)
    { }

    bool tooDeep() const { return m_tooDeep; }

    // depth() is 0 for the outermost nodes, so depth() >= maxDepth means level maxDepth+1.
    // Returning false stops the traversal at once.
    bool for_each(pugi::xml_node &node) override
    {
        // depth() counts from 0 for the outermost nodes; only elements count as levels.
        if (depth() >= m_maxDepth && node.type() == pugi::node_element) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

private:
    int m_maxDepth = 0;
    bool m_tooDeep = false;
};

} // namespace

Endpoints Endpoints::local(const QString &base, ApiProfile profile)
{
    Endpoints endpoints;
    endpoints.profile = profile;
    endpoints.currentBase = base;
    endpoints.classicAuction = true;
    endpoints.restBase = base;
    endpoints.applicationBase = base;
    endpoints.affiliatePointBase = base + u"/pt"_s;
    endpoints.affiliateHybridBase = base + u"/hb"_s;
    const QUrl url(base);
    endpoints.booksHost = url.host() + u":"_s + QString::number(url.port()) + u"/books"_s;
    endpoints.marketplaceDomain = url.host() + u":"_s + QString::number(url.port());
    return endpoints;
}

bool Endpoints::isLoopback() const
{
    // The Current profile is judged by its current host, and any other profile by restBase. Only
    // the three literal spellings count as loopback.
    const QString host = QUrl(profile == ApiProfile::Current ? currentHost() : restBase).host();
    return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
}

QString Endpoints::currentHost() const
{
    // An empty currentBase falls back to the table's own host.
    return currentBase.isEmpty() ? table.host() : currentBase;
}

ApiProfile Endpoints::profileFor(Operation operation) const
{
    // Under the Current profile, auction operations are sent in the classic frame when
    // classicAuction is set. Every other operation keeps the configured profile.
    if (profile == ApiProfile::Current && isAuctionOperation(operation) && classicAuction) {
        return ApiProfile::Classic;
    }
    return profile;
}

bool Endpoints::serves(Operation operation) const
{
    // An operation served in the classic frame counts as served without looking at the table.
    return profileFor(operation) == ApiProfile::Classic || table.entry(operation).has_value();
}

bool Endpoints::acceptsSortChoice(Operation operation, QStringView displayName) const
{
    if (profileFor(operation) == ApiProfile::Classic) {
        return true;
    }
    switch (operation) {
    case Operation::SimpleHotelSearch:
    case Operation::KeywordHotelSearch:
    case Operation::VacantHotelSearch:
        // The travel lists have keys of their own ("standard", "+roomCharge", "-roomCharge"), all accepted.
        return true;
    default:
        break;
    }
    // Under the current API, a display name is accepted only when the table would send a key for
    // its sort index.
    return table.sortKeySent(operation, sortKey(sortKeyIndex(displayName))).has_value();
}

QString encodeCode(QStringView code)
{
    QString out;
    out.reserve(code.size());
    const QByteArray utf8 = code.toUtf8();
    // Works on UTF-8 bytes, with two uppercase hex digits for each byte. For example, "a b" gives
    // "a%20b", "é" gives "%C3%A9" and a newline is padded to "%0A".
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80 && isUnreserved(char16_t(c))) {
            out += QChar(c);
        } else {
            out += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
        }
    }
    return out;
}

QString requestFailureMessage(RequestFailure failure, const QString &detail)
{
    // The detail appears in full-width parentheses, and only in the messages that include `said`.
    // None and ServerErrors give empty text.
    const QString said = detail.isEmpty() ? QString() : u"（"_s + detail + u"）"_s;
    switch (failure) {
    case RequestFailure::None:
    case RequestFailure::ServerErrors:
        return {};
    case RequestFailure::WrongParameter:
        return u"Webサービスが検索条件を受け付けませんでした"_s + said + u"。"_s;
    case RequestFailure::AccessRefused:
        return u"Webサービスが利用を拒否しました"_s + said
            + u"。アプリID（applicationId）、アクセスキー（accessKey）、許可されたサイト（ALLOWED SITE）の設定を確認してください。"_s;
    case RequestFailure::TooManyRequests:
        return u"Webサービスへのリクエストが多すぎるため、応答を得られませんでした"_s + said
            + u"。しばらく待ってからやり直してください。"_s;
    case RequestFailure::ServiceClosed:
        return QString::fromUtf16(AuctionClosedMessage);
    case RequestFailure::Unreadable:
        return u"Webサービスの応答を読み取れませんでした"_s + said + u"。"_s;
    case RequestFailure::TooLarge:
        return u"Webサービスの応答が大きすぎるため、読み取りを中止しました。"_s;
    case RequestFailure::Redirected:
        return u"Webサービスの応答は別のアドレスへの転送（リダイレクト）でした"_s + said
            + u"。接続先の設定を確認してください。"_s;
    case RequestFailure::TimedOut:
        return u"Webサービスが時間内に応答しませんでした（タイムアウト）。"_s;
    case RequestFailure::ConnectionRefused:
        return u"Webサービスに接続できませんでした（接続が拒否されました）。"_s;
    case RequestFailure::HostNotFound:
        return u"Webサービスのサーバーが見つかりませんでした。"_s;
    case RequestFailure::ProxyFailed:
        return u"プロキシサーバーに接続できませんでした。プロキシの設定を確認してください。"_s;
    case RequestFailure::NetworkError:
        return u"通信エラーのためWebサービスに接続できませんでした。"_s;
    case RequestFailure::Cancelled:
        return u"中止しました"_s;
    }
    return {};
}

Client::Client(Transport *transport, Endpoints endpoints, Util::TickSource ticks)
    : m_transport(transport)
    , m_ticks(std::move(ticks))
{
    // Goes through setEndpoints so that the first endpoints register their secret and build their
    // headers in the same way as later changes do.
    setEndpoints(endpoints);
}

void Client::setEndpoints(const Endpoints &endpoints)
{
    m_endpoints = endpoints;
    if (!m_endpoints.accessKey.isEmpty()) {
        // Registers the key with the debug logger as a secret. The headers are rebuilt on every
        // call, so any change to the endpoints must pass through here to reach the requests.
        Shell::DebugLogger::instance()->addSecret(m_endpoints.accessKey);
    }
    m_requestHeaders = headersFor(m_endpoints);
}

void Client::setDeveloperIds(const QStringList &ids)
{
    m_developerIds = ids;
    // Restarts the rotation at the first ID of the new list.
    m_developerIdIndex = 0;
    for (const QString &id : ids) {
        Shell::DebugLogger::instance()->addSecret(id);
    }
}

QString Client::buildRestPrefix(QStringView apiVersion)
{
    QString id;
    if (!m_developerIds.isEmpty()) {
        // Takes the ID at the index and then moves one step on, wrapping around. With three IDs,
        // successive calls use 0, 1, 2, 0. An empty list sends an empty developerId.
        m_developerIdIndex %= m_developerIds.size();
        id = m_developerIds.at(m_developerIdIndex);
        m_developerIdIndex = (m_developerIdIndex + 1) % m_developerIds.size();
    }
    return m_endpoints.restBase + u"/rws/" + apiVersion + u"/rest?developerId=" + encodeCode(id) + affiliateParameter();
}

void Client::setAccessKey(const QString &key)
{
    m_endpoints.accessKey = key;
    // Both setters go through setEndpoints so the request headers follow the new value.
    setEndpoints(m_endpoints);
}

void Client::setAllowedSite(const QString &site)
{
    m_endpoints.allowedSite = site.trimmed();
    setEndpoints(m_endpoints);
}

int Client::defaultMinRequestInterval(ApiProfile profile)
{
    // The Current profile has its own minimum interval between requests.
    return profile == ApiProfile::Current ? CurrentMinRequestInterval : DefaultMinRequestInterval;
}

Transport::Headers Client::headersFor(const Endpoints &endpoints)
{
    Transport::Headers headers;
    // Headers are built only for the Current profile. The access key goes into a header only when
    // the table places it there.
    if (endpoints.profile == ApiProfile::Current) {
        if (!endpoints.accessKey.isEmpty() && endpoints.table.accessKeyPlacement() == AccessKeyPlacement::Header) {
            headers.append({ "accessKey", endpoints.accessKey.toUtf8() });
        }
        if (!endpoints.allowedSite.isEmpty()) {
            // fromUserInput supplies a scheme when the setting has none. Origin keeps only the
            // scheme, host and port, while Referer keeps the full site address.
            const QUrl site = QUrl::fromUserInput(endpoints.allowedSite);
            const QByteArray origin
                = site.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                      .toString(QUrl::FullyEncoded)
                      .toUtf8();
            // A site without a valid host adds neither header.
            if (site.isValid() && !site.host().isEmpty()) {
                headers.append({ "Origin", origin });
                headers.append({ "Referer", site.toString(QUrl::FullyEncoded).toUtf8() });
            }
        }
    }
    return headers;
}

QString Client::operationUrl(Operation operation, QStringView query)
{
    // The classic frames below are used only when profileFor chooses Classic.
    if (m_endpoints.profileFor(operation) == ApiProfile::Current) {
        return applicationOperationUrl(operation, query);
    }
    struct ClassicFrame
    {
        Operation operation;
        QStringView apiVersion;
        QStringView version;
    };
    static constexpr ClassicFrame RestFrames[] = {
        { Operation::ItemRanking, u"3.0", u"2010-08-05" },
        { Operation::BooksTotalSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksBookSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksCDSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksDVDSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksSoftwareSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksForeignBookSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksGameSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksMagazineSearch, u"3.0", u"2011-07-07" },
        { Operation::BooksGenreSearch, u"2.0", u"2009-03-26" },
        { Operation::AuctionItemSearch, u"3.0", u"2012-02-02" },
        { Operation::AuctionGenreSearch, u"3.0", u"2010-09-15" },
        { Operation::SimpleHotelSearch, u"3.0", u"2009-10-20" },
        { Operation::KeywordHotelSearch, u"3.0", u"2009-10-20" },
        { Operation::VacantHotelSearch, u"3.0", u"2009-10-20" },
        { Operation::GetAreaClass, u"2.0", u"2009-03-26" },
    };
    // An operation missing from the table goes to applicationOperationUrl. Under Classic, that
    // gives an address only for the two Ichiba searches and an empty one otherwise, which
    // requestXml treats as having no endpoint.
    for (const ClassicFrame &frame : RestFrames) {
        if (frame.operation == operation) {
            return buildRestPrefix(frame.apiVersion) + u"&operation=" + operationName(operation) + u"&version="
                + frame.version + query;
        }
    }
    return applicationOperationUrl(operation, query);
}

QString Client::applicationOperationUrl(Operation operation, QStringView query) const
{
    if (m_endpoints.profileFor(operation) == ApiProfile::Classic) {
        switch (operation) {
        case Operation::IchibaItemSearch:
            return buildApplicationPrefix(u"IchibaItem", u"20120723") + query;
        case Operation::IchibaGenreSearch:
            return buildApplicationPrefix(u"IchibaGenre", u"20120723") + query;
        default:
            return {};
        }
    }
    const std::optional<EndpointTable::Entry> entry = m_endpoints.table.entry(operation);
    if (!entry) {
        return {};
    }
    // Only the first developer ID is used here, and the rotation does not advance.
    QString url = m_endpoints.currentHost() + u'/' + entry->prefix + u"/api/" + entry->service + u'/' + entry->operation
        + u'/' + entry->version + u"?applicationId=" + encodeCode(m_developerIds.value(0));
    if (m_endpoints.table.accessKeyPlacement() == AccessKeyPlacement::Query) {
        url += u"&accessKey=" + encodeCode(m_endpoints.accessKey);
    }
    // The caller's query passes through the table's adaptQuery before it is appended.
    return url + affiliateParameter() + u"&format=xml" + m_endpoints.table.adaptQuery(operation, query);
}

QString Client::affiliateParameter() const
{
    if (m_endpoints.affiliateId.isEmpty()) {
        return {};
    }
    return u"&affiliateId="_s + encodeCode(m_endpoints.affiliateId);
}

QString Client::buildApplicationPrefix(QStringView service, QStringView version) const
{
    const QString id = m_developerIds.value(0);
    return m_endpoints.applicationBase + u"/services/api/" + service + u"/Search/" + version + u"?applicationId="
        + encodeCode(id) + affiliateParameter() + u"&format=xml";
}

bool Client::requestXml(const QString &url, pugi::xml_document &document)
{
    // Resets the failure state so that values left by the previous request never show for this
    // one.
    m_lastFailure = RequestFailure::None;
    m_lastFailureDetail.clear();
    m_lastHttpStatus = 0;
    // Resets the document so callers never see a partial tree, then copies into the detail the
    // status message or HTTP code that belongs to the failure.
    const auto fail = [&](RequestFailure failure) {
        document.reset();
        m_lastFailure = failure;
        switch (failure) {
        case RequestFailure::WrongParameter:
        case RequestFailure::AccessRefused:
        case RequestFailure::TooManyRequests:
            m_lastFailureDetail = m_apiStatusMessage;
            break;
        case RequestFailure::Unreadable:
            // The service answered with an error status, and its answer was no readable XML.
            if (m_lastHttpStatus != 0 && m_lastHttpStatus != 200) {
                m_lastFailureDetail = u"HTTP "_s + QString::number(m_lastHttpStatus);
            }
            break;
        default:
            break;
        }
        return false;
    };
    if (url.isEmpty()) {
        // Nothing to send to: today's service has no endpoint for the operation.
        Shell::debugLog(u"x No endpoint"_s);
        // An empty address is reported as ServiceClosed when the endpoints no longer serve auction
        // item search, and as NetworkError otherwise.
        return fail(m_endpoints.serves(Operation::AuctionItemSearch) ? RequestFailure::NetworkError
                                                                     : RequestFailure::ServiceClosed);
    }
    // Classic REST addresses under the Current profile are read with the classic status rules.
    const bool current = m_endpoints.profile == ApiProfile::Current && !url.startsWith(m_endpoints.restBase + u"/rws/");
    const int maxAttempts = current ? MaxCurrentAttempts : MaxAttempts;
    int attempts = 0;
    int unanswered = 0;
    int tooMany = 0;
    // A TooManyRequests answer lengthens only the next wait, and the next loop resets it to the
    // minimum interval.
    int wait = m_minRequestInterval;
    for (;;) {
        if (isCancelled()) {
            return fail(RequestFailure::Cancelled);
        }
        // The first request of a Client does not wait, because no earlier tick has been recorded.
        if (m_lastRequestTick != 0) {
            Util::waitUntilTick(m_lastRequestTick, wait, true, true, m_ticks);
            if (isCancelled()) {
                return fail(RequestFailure::Cancelled);
            }
        }
        wait = m_minRequestInterval;
        // Without a transport the request fails as a network error, which counts as an unanswered
        // attempt.
        const FetchResult result = m_transport ? m_transport->fetch(url, m_timeLimitSeconds, m_requestHeaders)
                                               : FetchResult::failure(FetchOutcome::NetworkError);
        m_lastRequestTick = m_ticks.now();
        // Stays Unreadable for an answer that could not be parsed and got no status reading.
        RequestFailure failure = RequestFailure::Unreadable;
        if (result.answered()) {
            m_lastHttpStatus = result.httpStatus;
            if (result.httpStatus >= 300 && result.httpStatus < 400) {
                // A redirect the transport would not follow (from https to plain http): nothing to read,
                // and trying again leads to the same place.
                Shell::debugLog(u"x Redirect: HTTP "_s + QString::number(result.httpStatus));
                m_lastFailureDetail = u"HTTP "_s + QString::number(result.httpStatus);
                if (const QUrl target(result.redirectTarget); !result.redirectTarget.isEmpty()) {
                    m_lastFailureDetail
                        += u" → "_s + target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
                }
                document.reset();
                m_lastFailure = RequestFailure::Redirected;
                return false;
            }
            const bool parsed = loadAnswer(result.body, document);
            // Under the current API, a status of 0 with a parsed body is read as 200. A status of
            // 0 without one falls through as unreadable.
            if (current && (result.httpStatus != 0 || parsed)) {
                readCurrentStatus(result.httpStatus == 0 ? 200 : result.httpStatus, document, parsed);
                Shell::debugLog(u"API Status = "_s + m_apiStatus + u":"_s + m_apiStatusMessage);
                if (m_apiStatus == u"TooManyRequests") {
                    // This counter is separate from attempts, because continue skips the attempt
                    // count, so it allows up to MaxTooManyRequestsRetries extra tries.
                    if (tooMany >= MaxTooManyRequestsRetries) {
                        return fail(RequestFailure::TooManyRequests);
                    }
                    ++tooMany;
                    wait = std::max(m_minRequestInterval, TooManyRequestsWait);
                    Shell::debugLog(u"Retry Count("_s + QString::number(tooMany) + u") after too many requests"_s);
                    continue;
                }
                if (m_apiStatus == u"AccessForbidden") {
                    return fail(RequestFailure::AccessRefused);
                }
                if (m_apiStatus == u"ClientError") {
                    return fail(RequestFailure::WrongParameter);
                }
                // Success without a readable body and ServerError are retried. Any other status,
                // such as NotFound or Maintenance, leaves the loop with no failure recorded, and
                // the call then returns false.
                if (m_apiStatus == u"Success" && !parsed) {
                    failure = RequestFailure::Unreadable;
                } else if (m_apiStatus != u"ServerError") {
                    break;
                } else {
                    failure = RequestFailure::ServerErrors;
                }
            } else if (parsed) {
                readApiStatus(document);
                Shell::debugLog(u"API Status = "_s + m_apiStatus + u":"_s + m_apiStatusMessage);
                if (m_apiStatus != u"ServerError") {
                    break;
                }
                failure = RequestFailure::ServerErrors;
            }
        } else {
            // A fetch that got no answer counts toward both limits.
            failure = failureOf(result.outcome);
            Shell::debugLog(u"x Download: "_s + result.errorText);
            // An answer too long to take is not tried again: the next one would be as long.
            if (failure == RequestFailure::Cancelled || failure == RequestFailure::TooLarge) {
                return fail(failure);
            }
            ++unanswered;
        }
        ++attempts;
        // For example, a run of unanswered fetches stops at MaxUnansweredAttempts even when
        // maxAttempts is larger.
        if (attempts >= maxAttempts || unanswered >= MaxUnansweredAttempts) {
            return fail(failure);
        }
        Shell::debugLog(u"Retry Count("_s + QString::number(attempts) + u")"_s);
    }
    return m_apiStatus == u"Success";
}

QString Client::readCurrentStatus(int httpStatus, const pugi::xml_document &document, bool parsed)
{
    QString error;
    QString message;
    if (parsed) {
        if (const pugi::xml_node node = findElement(document, "error")) {
            error = nodeText(node);
        }
        if (const pugi::xml_node node = findElement(document, "error_description")) {
            message = nodeText(node);
        }
    }
    QString status;
    // For example, 200 with error "not_found" gives NotFound, and 200 with any other error gives
    // ClientError. 503 is tested before the general 500 rule, and other codes such as 418 give
    // ClientError.
    if (httpStatus == 200) {
        // An answer that still reports an error of its own is read as the classic readers did.
        status = error.isEmpty() ? u"Success"_s : u"ClientError"_s;
        if (error == u"not_found") {
            status = u"NotFound"_s;
        }
    } else if (httpStatus == 400) {
        status = u"ClientError"_s;
    } else if (httpStatus == 401 || httpStatus == 403) {
        status = u"AccessForbidden"_s;
    } else if (httpStatus == 404) {
        status = u"NotFound"_s;
    } else if (httpStatus == 429) {
        status = u"TooManyRequests"_s;
    } else if (httpStatus == 503) {
        status = u"Maintenance"_s;
    } else if (httpStatus >= 500) {
        status = u"ServerError"_s;
    } else {
        status = u"ClientError"_s;
    }
    // A failed answer without a description takes the error text or, failing that, "HTTP 404" or
    // the like.
    if (message.isEmpty() && httpStatus != 200) {
        message = error.isEmpty() ? u"HTTP "_s + QString::number(httpStatus) : error;
    }
    m_apiStatus = status;
    m_apiStatusMessage = message;
    return status;
}

QString Client::readApiStatus(const pugi::xml_document &document)
{
    QString status;
    QString message;
    // StatusMsg is looked for only when a Status element exists.
    if (const pugi::xml_node node = findElement(document, "Status")) {
        status = nodeText(node);
        if (const pugi::xml_node messageNode = findElement(document, "StatusMsg")) {
            message = nodeText(messageNode);
        }
    }
    // Falls back to the current API's error fields. An answer with neither kind of status counts
    // as Success.
    if (status.isEmpty()) {
        if (const pugi::xml_node node = findElement(document, "error")) {
            status = nodeText(node);
        }
        if (const pugi::xml_node node = findElement(document, "error_description")) {
            message = nodeText(node);
        }
        if (status.isEmpty()) {
            status = u"Success"_s;
        }
    }
    m_apiStatus = status;
    m_apiStatusMessage = message;
    return status;
}

ResultRange Client::runPages(int pageFrom, int pageTo, const std::function<int(int)> &readPage,
    const QStringList &emptyPageLines, ProgressSink *progress)
{
    ResultRange range;
    if (progress) {
        // The progress total is the number of pages requested.
        progress->start(pageTo - pageFrom + 1);
    }
    for (int page = pageFrom; page <= pageTo; ++page) {
        if (readPage(page) == 0) {
            if (progress) {
                progress->finish();
            }
            for (const QString &line : emptyPageLines) {
                Shell::debugLog(line);
            }
            break;
        }
        // count and pageCount come from the last page that had items.
        range.count = m_lastPageInfo.count;
        range.pageCount = m_lastPageInfo.pageCount;
        // first is set once, from the first page with items, and last only grows. Reading pages
        // 1..3 where page 1 has 1-30, page 2 has 31-60 and page 3 is empty gives a range of 1-60.
        if (range.first == -1) {
            range.first = std::max(range.last, m_lastPageInfo.first);
        }
        range.last = std::max(range.last, m_lastPageInfo.last);
        if (progress) {
            progress->setValue(page - pageFrom + 1);
        }
    }
    if (progress) {
        progress->finish();
    }
    Shell::debugLog(u"o Success "_s + QString::number(range.first) + u" - "_s + QString::number(range.last) + u"/"_s
        + QString::number(range.count));
    return range;
}

bool Client::beginRead(QStringView readerName, const QString &url, pugi::xml_document &document, bool searchAnswer)
{
    Shell::debugLog(u"RakutenAPI "_s + readerName + u"\t//----"_s);
    if (!requestXml(url, document)) {
        return false;
    }
    // Page info is read only for search answers that succeeded. After a failure, m_lastPageInfo
    // keeps the values of the previous page.
    if (searchAnswer) {
        m_lastPageInfo = readPageInfo(document);
    }
    return true;
}

void Client::readFailed(QStringView readerName, const QString &detail)
{
    const QString text = readerName + u": "_s + detail;
    Shell::debugLog(u"x Read Error "_s + text);
    // The handler is optional and receives the same text that is logged.
    if (m_readFailureHandler) {
        m_readFailureHandler(text);
    }
}

bool Client::readDocument(QStringView readerName, const QString &url, bool searchAnswer,
    const std::function<void(const pugi::xml_node &document, QString *error)> &read)
{
    pugi::xml_document document;
    if (!beginRead(readerName, url, document, searchAnswer)) {
        return false;
    }
    QString error;
    // An error from the reader is logged and passed to the handler, but the call still returns
    // true because the request itself succeeded.
    read(document, &error);
    if (!error.isEmpty()) {
        readFailed(readerName, error);
    }
    return true;
}

PageInfo readPageInfo(const pugi::xml_document &document)
{
    PageInfo info;
    const struct
    {
        const char *name;
        qint32 PageInfo::*field;
    } fields[] = {
        { "count", &PageInfo::count },
        { "recordCount", &PageInfo::count },
        { "page", &PageInfo::page },
        { "first", &PageInfo::first },
        { "last", &PageInfo::last },
        { "hits", &PageInfo::hits },
        { "carrier", &PageInfo::carrier },
        { "pageCount", &PageInfo::pageCount },
    };
    for (const auto &field : fields) {
        if (const pugi::xml_node node = findElement(document, field.name)) {
            const std::optional<qint64> value = toInteger(nodeText(node));
            // Values that do not parse, or do not fit in qint32, leave the field at its default.
            if (value && *value >= std::numeric_limits<qint32>::min() && *value <= std::numeric_limits<qint32>::max()) {
                info.*field.field = qint32(*value);
            }
        }
    }
    return info;
}

bool loadAnswer(const QByteArray &bytes, pugi::xml_document &document)
{
    document.reset();
    if (bytes.isEmpty()) {
        return false;
    }
    // Answers nested too deep are so from their first bytes as a rule: such an answer is refused from a look at
    // its beginning, before the parser builds a tree of it. An ordinary answer holds far fewer tags there than
    // the levels allowed, which a count of its '<' shows at once.
    const std::string_view head(bytes.constData(), size_t(std::min(bytes.size(), DepthCheckedHeadBytes)));
    // The '<' count is the cheap test and runs first. Going deeper than 1000 levels needs at least
    // 1001 '<', so a head with fewer is never scanned.
    if (holdsMoreThan(head, '<', MaxAnswerDepth) && nestsDeeperThan(head, MaxAnswerDepth)) {
        return false;
    }
    // The text of an element is kept in the element itself when it comes first (see nodeText()): a page of
    // an answer has thousands of small texts, and this spares a node for each.
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!result || !document.document_element()) {
        document.reset();
        return false;
    }
    // The readers and whatever the document is handed on to are not all made for any depth; the parser
    // itself keeps no stack, so the depth of the whole answer is checked on what it built.
    DepthProbe probe(MaxAnswerDepth);
    document.traverse(probe);
    if (probe.tooDeep()) {
        document.reset();
        return false;
    }
    // A web page (an error or login page of a proxy or a host, sent with status 200) is not an answer, even
    // when it is well-formed.
    std::string_view root = document.document_element().name();
    // The check ignores a namespace prefix and letter case, so a root such as "x:HTML" is refused
    // as well.
    if (const size_t colon = root.find(':'); colon != std::string_view::npos) {
        root.remove_prefix(colon + 1);
    }
    if (root.size() == 4 && qstrnicmp(root.data(), "html", 4) == 0) {
        document.reset();
        return false;
    }
    return true;
}

pugi::xml_node findElement(const pugi::xml_node &node, const char *name)
{
    // Finds the first matching element in document order, and a null node when there is none.
    return node.find_node([name](const pugi::xml_node &each) {
        return each.type() == pugi::node_element && std::strcmp(each.name(), name) == 0;
    });
}

QList<pugi::xml_node> findElements(const pugi::xml_node &node, const char *name)
{
    QList<pugi::xml_node> out;
    // Keeps nested matches too, while findOutermostElements skips everything under a match.
    findAll(node, name, out, true);
    return out;
}

QList<pugi::xml_node> findOutermostElements(const pugi::xml_node &node, const char *name)
{
    QList<pugi::xml_node> out;
    findAll(node, name, out, false);
    return out;
}

std::optional<QString> childText(const pugi::xml_node &node, const char *name)
{
    // Looks only at direct children. nullopt tells a missing child apart from an empty one.
    const pugi::xml_node child = node.child(name);
    if (!child) {
        return std::nullopt;
    }
    return nodeText(child);
}

QString nodeText(const pugi::xml_node &node)
{
    return Detail::withElementBytes(
        node, [](std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); });
}

std::optional<qint64> toInteger(QStringView text)
{
    bool ok = false;
    // The text is trimmed before it is parsed in base 10, so " 42 " gives 42 while "4.2" or "0x10"
    // give nullopt.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> toNumber(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace Tomo::WebService
