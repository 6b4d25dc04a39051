/*
 * Writes noise album images with ffmpeg, writes text files byte for byte, and reads a file back as
 * decoded 16-bit samples for comparison.
 */
#include "CueImages.h"

#include <fstream>
#include <stdexcept>

#include "TestSupport.h"

namespace sonvera::test {

void MakeCueImage(const CueImage &image) {
    std::vector<std::string> args = {"-t", std::to_string(image.seconds), "-ar", std::to_string(image.rate)};
    args.insert(args.end(), image.codec.begin(), image.codec.end());
    // Each tag becomes its own -metadata KEY=value pair, so the tags describe the whole image.
    for (const auto &[key, value] : image.tags) args.insert(args.end(), {"-metadata", key + "=" + value});
    // Each channel its own noise.
    makeAudio(image.path,
              "aevalsrc=exprs=0.4*(2*random(0)-1)|0.4*(2*random(1)-1):s=" + std::to_string(image.rate) + ":c=stereo",
              image.channels, args);
}

void WriteText(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The stream state is checked after writing, so a failed open or a failed write both throw.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string DecodedS16(const std::string &path) {
    std::string samples;
    if (RunProgram("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-c:a", "pcm_s16le", "-"}, &samples) != 0)
        throw std::runtime_error("ffmpeg could not decode " + path);
    return samples;
}

}  // namespace sonvera::test
