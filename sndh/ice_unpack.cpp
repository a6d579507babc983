// Pack-Ice through libancient. Its errors are exceptions of its own; they
// stop here and become words.
#include "sndh/ice_unpack.h"

#include <cstring>
#include <new>

#include <ancient/ancient.hpp>

bool isIcePacked(const uint8_t* bytes, size_t size) {
    return size >= 4 && (std::memcmp(bytes, "ICE!", 4) == 0 || std::memcmp(bytes, "Ice!", 4) == 0);
}

bool iceUnpack(const uint8_t* bytes, size_t size, size_t largest, std::vector<uint8_t>& out,
               std::string& failure) {
    try {
        ancient::Decompressor decompressor(bytes, size, false, true);
        const std::optional<size_t> raw = decompressor.getRawSize();
        if (raw && *raw > largest) {
            failure = "unpacks to " + std::to_string(*raw) + " bytes, more than an Atari ST holds";
            return false;
        }
        out = decompressor.decompress(true);
        if (out.size() > largest) {
            failure = "unpacks to more than an Atari ST holds";
            return false;
        }
        return true;
    } catch (const ancient::VerificationError&) {
        failure = "the packed data fail their check";
    } catch (const ancient::Error&) {
        failure = "the packed data do not unpack";
    } catch (const std::bad_alloc&) {
        failure = "out of memory while unpacking";
    }
    out.clear();
    return false;
}
