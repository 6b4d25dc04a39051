#pragma once

// The text fields beside the seven, through TagLib's unified property names:
// TagLib translates them between ID3v2, Vorbis comments, MP4 atoms, ASF
// attributes and APE items.
#include "components/TagFieldMap.h"

namespace TagLib {
class PropertyMap;
class Tag;
}  // namespace TagLib

namespace sonvera {

// How a tag keeps a disc's or track's total: apart ("DISCTOTAL", as Vorbis
// comments do), with the number ("2/3", as ID3v2, MP4 and APE do), or only the
// disc's with its number (ASF, whose track number is a number alone).
enum class Totals { Apart, WithNumber, DiscWithNumber };

// The fields of the properties without the seven, the pictures and the
// name of the program that made the file. Totals are kept apart:
// "DISCNUMBER" 2 and "DISCTOTAL" 3, "TRACKTOTAL" 12.
TagFieldMap OtherFieldsOf(const TagLib::PropertyMap &properties);

// Puts the fields into the tag beside what it holds, replacing the values of
// the same names. Fields the tag cannot hold are left out.
void WriteOtherFields(TagLib::Tag &tag, const TagFieldMap &fields, Totals totals);

// ReplayGain values, which MP4 and ASF tags keep outside the names TagLib
// maps: written from the properties the tag left unused, read into them.
void WriteLoudnessItems(TagLib::Tag &tag, const TagLib::PropertyMap &unused);
void ReadLoudnessItems(TagLib::Tag &tag, TagLib::PropertyMap &properties);

}  // namespace sonvera
