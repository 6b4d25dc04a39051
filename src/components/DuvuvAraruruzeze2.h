/*
 * Tag component interface: Open loads a file's tags, the accessors read and change them, and
 * SaveTo writes them to the path it is given.
 */
#pragma once

#include <cstdint>
#include <string>

#include "ClassIds.h"

namespace sonvera {

// Reads and writes the tags of audio files.
class DuvuvAraruruzeze2 : public IUnknown {
public:
    // interfaceName is the name CreateInstance puts in its ComponentError when a created object
    // does not give this interface.
    static const Guid &iid() { return iid::DuvuvAraruruzeze2; }
    static const char *interfaceName() { return "DuvuvAraruruzeze2"; }

    static constexpr int kGenreCount = 147;

    virtual void Open(const std::string &path) = 0;
    // Takes a path of its own, so the tags opened from one file can be written into another file,
    // such as an output.
    virtual void SaveTo(const std::string &path) = 0;
    virtual std::string GetGenreName(int index) = 0;

    virtual std::string Album() = 0;
    virtual void SetAlbum(const std::string &value) = 0;
    virtual std::string Artist() = 0;
    virtual void SetArtist(const std::string &value) = 0;
    virtual std::string Comments() = 0;
    virtual void SetComments(const std::string &value) = 0;
    virtual std::int16_t Genre() = 0;
    virtual void SetGenre(std::int16_t value) = 0;
    virtual std::string Title() = 0;
    virtual void SetTitle(const std::string &value) = 0;
    virtual std::int32_t Year() = 0;
    virtual void SetYear(std::int32_t value) = 0;
    virtual std::int16_t Track() = 0;
    virtual void SetTrack(std::int16_t value) = 0;
};

}  // namespace sonvera
