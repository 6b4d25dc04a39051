#pragma once

#include "ClassIds.h"
#include "TagFieldMap.h"

namespace sonvera {

// The text fields a file carries beside the seven of DuvuvAraruruzeze2, asked
// of the tag component: album artist, composer, disc, lyrics, ReplayGain
// values, identifiers and any other, translated between tag formats by their
// unified names.
class TagProperties : public IUnknown {
public:
    static const Guid &iid() { return iid::TagProperties; }
    static const char *interfaceName() { return "TagProperties"; }

    // The fields of the file last opened, without the seven and the pictures.
    virtual TagFieldMap OtherFields() = 0;
    // The next SaveTo writes these beside the seven; an empty map writes none.
    virtual void SetOtherFields(const TagFieldMap &fields) = 0;
};

}  // namespace sonvera
