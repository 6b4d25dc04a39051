/*
 * Identifiers by their string form: under clsid, the classes the component registry makes
 * instances of; under iid, the interfaces asked of an instance. Where a name is in both, the two
 * identifiers differ, so pass the clsid one to create and the iid one to query.
 */
#pragma once

#include "Unknown.h"

namespace sonvera::clsid {
inline const Guid AudioFile2 = "{77829F14-D911-40FF-A2F0-D11DB8D6D0BC}";
inline const Guid WMAFile2 = "{6ED74AE3-8066-4385-AABA-243E033F75A3}";
inline const Guid AudioPlayer2 = "{8532E55F-E102-48A8-BE72-DADC2B02C49F}";
inline const Guid AudioFile2LameEnc = "{35B8892D-C3FB-4D88-990D-31DB2EBD72BD}";
inline const Guid DuvuvAraruruzeze2 = "{AAFA1E73-4842-4BEC-BC46-48C62E1C5C9C}";
inline const Guid PlayButton = "{8976D249-CDCD-4870-ACB3-2A46917794C5}";
inline const Guid PositionSlider = "{8340FFF3-CB8C-46F8-B990-EF96621FDD55}";
}  // namespace sonvera::clsid

namespace sonvera::iid {
// Taken from IUnknown itself, so the table cannot disagree with it.
inline const Guid Unknown = IUnknown::iid();
inline const Guid AudioFile2 = "{3F607E46-0D3C-4442-B1DE-DE7FA4768F5C}";
inline const Guid WMAFile2 = "{98AB356E-5440-43BF-8F43-C21A0FD1B2F7}";
inline const Guid AudioPlayer2 = "{DDED59B4-7070-4EA5-A688-90D80387E988}";
inline const Guid AudioFile2LameEnc = "{FE0273D1-99DF-4AC0-87D5-1371C6271785}";
inline const Guid DuvuvAraruruzeze2 = "{F31A1156-1CC0-4130-9FCB-B69116480C93}";
// Interfaces with no class of their own: each is asked of an instance of a class above.
// CoverPicture is asked of the tag component and EncoderInputTap of AudioFile2.
inline const Guid CoverPicture = "{5B0E3C2A-7D41-4F8E-9A36-2C7E1B94D0A5}";
inline const Guid TagProperties = "{4E11D503-C3EA-444B-8B7D-23943EE05360}";
inline const Guid EncoderInputTap = "{0C9B7A4E-61D2-4F3B-8E85-3A6D92F1C7B0}";
inline const Guid PlayerEvents = "{46AC87BA-BEC7-4546-A226-A11F8438FE42}";
inline const Guid PlayButton = "{8976D249-CDCD-4870-ACB3-2A46917794C6}";
inline const Guid PositionSlider = "{8340FFF3-CB8C-46F8-B990-EF96621FDD56}";
}  // namespace sonvera::iid
