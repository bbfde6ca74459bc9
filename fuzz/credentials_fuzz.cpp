// The developer ID file and the ID list parse behind it.
#include "webservice/credentials.h"

#include "fuzzsupport.h"

#include <QFile>

using namespace Qt::StringLiterals;

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::writeScratchFile(u"developer-id"_s, Fuzz::bytesOf(data, size));
    // Only a file no other user may read is accepted.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const WebService::IdFileText id = WebService::readIdFile(path);
    if (id.text) {
        WebService::parseDeveloperIds(*id.text);
    }
    WebService::parseDeveloperIds(Fuzz::utf16Of(data, size));
    return 0;
}
