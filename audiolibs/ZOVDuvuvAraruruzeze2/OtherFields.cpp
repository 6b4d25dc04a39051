/*
 * Moves the text fields other than the seven basic ones between TagLib property maps and the field
 * map. On reading, keys are upper-cased, empty values are dropped, and totals held in a number
 * such as "2/3" are split out. On writing, totals are joined back into the number in the way the
 * Totals mode asks for. The map is then passed through the concrete tag type's own property calls,
 * and any ReplayGain values the tag returns unused are written as MP4 freeform atoms or ASF
 * attributes instead.
 */
#include "OtherFields.h"

#include <array>
#include <string_view>

#include <taglib/apetag.h>
#include <taglib/asftag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/xiphcomment.h>

#include "TagFields.h"

namespace sonvera {
namespace {

constexpr std::string_view kTrackNumber = "TRACKNUMBER";
const TagLib::String kLoudnessPrefix = "REPLAYGAIN_";
const TagLib::String kItunesFreeform = "----:com.apple.iTunes:";

// The component's own fields, and what is no text field of the music: the
// encoder describes how the source was made, not the output.
bool isLeftOut(std::string_view key) {
    // Keys are compared after upper-casing, so the entries here are upper case.
    static constexpr std::array<std::string_view, 11> kKeys = {"TITLE",
                                                               "ARTIST",
                                                               "ALBUM",
                                                               "COMMENT",
                                                               "DATE",
                                                               "GENRE",
                                                               kTrackNumber,
                                                               "ENCODER",
                                                               "ENCODING",
                                                               "COVERART",
                                                               "METADATA_BLOCK_PICTURE"};
    for (std::string_view k : kKeys)
        if (key == k) return true;
    return false;
}

// Gives an empty string both for a missing key and for a key whose list is empty.
std::string first(const TagFieldMap &fields, const std::string &key) {
    const auto it = fields.find(key);
    return it == fields.end() || it->second.empty() ? std::string() : it->second.front();
}

// "2/3" into "2" and a total of 3, unless a total of its own is there already.
void splitTotal(TagFieldMap &fields, const std::string &numberKey, const std::string &totalKey,
                const std::string &number) {
    // A number with no slash leaves the fields as they are.
    const auto slash = number.find('/');
    if (slash == std::string::npos) return;
    const std::string total = number.substr(slash + 1);
    // Examples: "2/3" with no DISCTOTAL sets DISCTOTAL to 3, while "2/" sets no total at all.
    if (!total.empty() && first(fields, totalKey).empty()) fields[totalKey] = {total};
    if (numberKey.empty()) return;
    const std::string own = number.substr(0, slash);
    // A number such as "/3" has nothing before the slash, so the number field is removed.
    if (own.empty())
        fields.erase(numberKey);
    else
        fields[numberKey] = {own};
}

// TagLib 1 reaches a tag's own properties only through its own type: through
// TagLib::Tag they are the seven fields alone.
template <class Act>
auto withOwnType(TagLib::Tag &tag, Act act) {
    // Each concrete type is tried in turn; a tag of none of these types falls back to the base
    // interface.
    if (auto *id3 = dynamic_cast<TagLib::ID3v2::Tag *>(&tag)) return act(*id3);
    if (auto *xiph = dynamic_cast<TagLib::Ogg::XiphComment *>(&tag)) return act(*xiph);
    if (auto *mp4 = dynamic_cast<TagLib::MP4::Tag *>(&tag)) return act(*mp4);
    if (auto *asf = dynamic_cast<TagLib::ASF::Tag *>(&tag)) return act(*asf);
    if (auto *ape = dynamic_cast<TagLib::APE::Tag *>(&tag)) return act(*ape);
    return act(tag);
}

TagLib::StringList listOf(const std::vector<std::string> &values) {
    TagLib::StringList list;
    for (const std::string &value : values) list.append(ToTag(value));
    return list;
}

}  // namespace

TagFieldMap OtherFieldsOf(const TagLib::PropertyMap &properties) {
    TagFieldMap fields;
    std::string trackNumber;
    for (const auto &[key, values] : properties) {
        const std::string name = FromTag(key.upper());
        // The track number is taken before isLeftOut drops it, because its total is still needed.
        if (name == kTrackNumber && !values.isEmpty()) trackNumber = FromTag(values.front());
        if (isLeftOut(name)) continue;
        std::vector<std::string> &list = fields[name];
        for (const TagLib::String &value : values)
            if (!value.isEmpty()) list.push_back(FromTag(value));
        // A key whose values were all empty leaves no entry behind.
        if (list.empty()) fields.erase(name);
    }
    splitTotal(fields, "DISCNUMBER", "DISCTOTAL", first(fields, "DISCNUMBER"));
    // An empty number key means only TRACKTOTAL comes out of the track number; the number itself
    // stays left out.
    splitTotal(fields, std::string(), "TRACKTOTAL", trackNumber);
    return fields;
}

void WriteOtherFields(TagLib::Tag &tag, const TagFieldMap &given, Totals totals) {
    TagFieldMap fields;
    for (const auto &[key, values] : given)
        if (!isLeftOut(key) && !values.empty()) fields[key] = values;
    // Splits again, so that a given "2/3" is stored as separate number and total before the Totals
    // mode joins them as it needs.
    splitTotal(fields, "DISCNUMBER", "DISCTOTAL", first(fields, "DISCNUMBER"));
    // With nothing left to write, the tag is not touched, ReplayGain items included.
    if (fields.empty()) return;

    TagLib::PropertyMap properties = withOwnType(tag, [](auto &own) { return own.properties(); });
    if (totals != Totals::Apart) {
        const std::string discTotal = first(fields, "DISCTOTAL");
        const std::string disc = first(fields, "DISCNUMBER");
        // Example: disc 2 and DISCTOTAL 3 become DISCNUMBER "2/3".
        if (!disc.empty() && !discTotal.empty()) fields["DISCNUMBER"] = {disc + "/" + discTotal};
        // DISCTOTAL is dropped even when there is no disc number to attach it to.
        fields.erase("DISCTOTAL");
        // The track itself is one of the seven, already in the tag.
        const std::string trackTotal = first(fields, "TRACKTOTAL");
        const TagLib::String trackKey(kTrackNumber.data());
        // Only WithNumber joins the track total; under DiscWithNumber, TRACKTOTAL is simply
        // dropped. Example: track "5" and total 12 become "5/12", while a track already written as
        // "5/10" is left as it is.
        if (totals == Totals::WithNumber && !trackTotal.empty() && properties.contains(trackKey) &&
            !properties[trackKey].isEmpty()) {
            const std::string track = FromTag(properties[trackKey].front());
            if (track.find('/') == std::string::npos)
                properties.replace(trackKey, TagLib::StringList(ToTag(track + "/" + trackTotal)));
        }
        fields.erase("TRACKTOTAL");
    }
    for (const auto &[key, values] : fields) properties.replace(ToTag(key), listOf(values));
    // What the tag cannot hold comes back unused: such a field is simply not carried.
    const TagLib::PropertyMap unused =
        withOwnType(tag, [&properties](auto &own) { return own.setProperties(properties); });
    WriteLoudnessItems(tag, unused);
}

// TagLib 1 has no names of its own for ReplayGain values in MP4 and ASF:
// they go where players look for them, an iTunes freeform atom and an ASF
// attribute by the field's name.
void WriteLoudnessItems(TagLib::Tag &tag, const TagLib::PropertyMap &unused) {
    for (const auto &[key, values] : unused) {
        if (!key.startsWith(kLoudnessPrefix) || values.isEmpty()) continue;
        // Example: REPLAYGAIN_TRACK_GAIN becomes the atom
        // "----:com.apple.iTunes:REPLAYGAIN_TRACK_GAIN".
        if (auto *mp4 = dynamic_cast<TagLib::MP4::Tag *>(&tag))
            mp4->setItem(kItunesFreeform + key, TagLib::MP4::Item(values));
        else if (auto *asf = dynamic_cast<TagLib::ASF::Tag *>(&tag))
            asf->setAttribute(key, TagLib::ASF::Attribute(values.front()));
    }
}

void ReadLoudnessItems(TagLib::Tag &tag, TagLib::PropertyMap &properties) {
    if (auto *mp4 = dynamic_cast<TagLib::MP4::Tag *>(&tag)) {
        for (const auto &[name, item] : mp4->itemMap()) {
            if (!name.startsWith(kItunesFreeform)) continue;
            // Upper-cased, so freeform atoms are found whatever case they were written in.
            const TagLib::String key = name.substr(kItunesFreeform.size()).upper();
            if (key.startsWith(kLoudnessPrefix)) properties.replace(key, item.toStringList());
        }
    } else if (auto *asf = dynamic_cast<TagLib::ASF::Tag *>(&tag)) {
        for (const auto &[name, attributes] : asf->attributeListMap()) {
            const TagLib::String key = name.upper();
            // Only the first attribute of each name is read.
            if (key.startsWith(kLoudnessPrefix) && !attributes.isEmpty())
                properties.replace(key, TagLib::StringList(attributes.front().toString()));
        }
    }
}

}  // namespace sonvera
