// The preset file "TaskList.Dat".
#include "favorites/preset.h"
#include "fuzzsupport.h"

using namespace Tomo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Favorites::PresetList presets;
    // Only a read that yields presets is encoded back, at the current version, so the writer only
    // sees lists the reader accepted.
    if (Favorites::decodePresetFile(QByteArrayView(data, qsizetype(size)), &presets)
        == Favorites::PresetFileStatus::Presets) {
        Favorites::encodePresetFile(presets, Favorites::currentPresetFileVersion());
    }
    return 0;
}
