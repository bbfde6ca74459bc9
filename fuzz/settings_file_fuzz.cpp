// The settings file "SYSTEM.INI": the profile parse, every setting read from it, the file written back.
#include "fuzzsupport.h"
#include "shell/inifile.h"
#include "shell/settings.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Shell::IniDocument document = Shell::IniDocument::fromBytes(QByteArrayView(data, qsizetype(size)));
    Shell::settingsFromDocument(document, 19200, 14400);
    document.toBytes();
    return 0;
}
