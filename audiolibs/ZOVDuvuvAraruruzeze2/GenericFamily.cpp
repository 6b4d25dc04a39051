// Whatever else TagLib knows (True Audio, tracker modules, ...), through its
// common interface: the text fields only, no pictures.
#include <taglib/tstringlist.h>

#include "TagFamily.h"

namespace sonvera {
namespace {

class GenericFamily final : public TagFamily {
public:
    bool handlesExtension(const std::string &ext) const override {
        static const TagLib::StringList known = TagLib::FileRef::defaultFileExtensions();
        return ext.size() > 1 && known.contains(TagLib::String(ext.substr(1), TagLib::String::UTF8));
    }
    // TagLib looks at the content itself when the name does not tell.
    bool handlesContent(TagLib::IOStream &) const override { return true; }
    TagLib::FileRef open(TagLib::IOStream &stream, const std::string &, bool readProperties) const override {
        stream.seek(0);
        return TagLib::FileRef(&stream, readProperties);
    }
};

const TagFamilyRegistration<GenericFamily> registration(kGenericPlace);

}  // namespace
}  // namespace sonvera
