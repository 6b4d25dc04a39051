/*
 * Writes an album's loudness fields into each of its outputs through one tag component, keeping
 * the fields already there. Each output is opened, changed and saved in turn. The first failure
 * ends the loop, and its message is returned.
 */
#include "AlbumTagWriter.h"

#include "components/ComponentError.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"
#include "components/TagProperties.h"

namespace sonvera {

std::string WriteAlbumLoudness(const AlbumLoudness::Album &album, OutputFormat format,
                               const ComponentClasses &classes) {
    try {
        ComPtr<DuvuvAraruruzeze2> tags = CreateInstance<DuvuvAraruruzeze2>(classes.tags);
        ComPtr<TagProperties> others = queryInterface<TagProperties>(tags.get());
        // Without the other-fields interface no output is opened, and the empty result reads as
        // success.
        if (!others) return {};
        for (const std::string &output : album.outputs) {
            try {
                // Opening reads every field and the cover, so saving keeps them.
                tags->Open(output);
                TagFieldMap fields = others->OtherFields();
                SetLoudnessFields(fields, format, LoudnessScope::Album, album.loudness);
                others->SetOtherFields(fields);
                tags->SaveTo(output);
            } catch (const ComponentError &e) {
                // Outputs before this one already carry the album fields; those after it are left
                // as they were.
                return "The album gain could not be written to \"" + output + "\": " + e.reason();
            }
        }
    } catch (const ComponentError &e) {
        return "The album gain could not be written: " + e.reason();
    }
    return {};
}

}  // namespace sonvera
