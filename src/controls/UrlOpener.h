#pragma once

class QUrl;

namespace sonvera {

// Hands an address to whatever opens it. The result follows the codes that
// CLinkLabel::OpenErrorMessage explains: above 32 means the address was
// accepted.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual int Open(const QUrl &url) = 0;
};

// Result codes of an opener.
namespace opencode {
constexpr int Opened = 33;
constexpr int NoAssociation = 31;
}  // namespace opencode

// The opener in use: the desktop's default handler unless a test installed
// another one; nullptr goes back to the desktop's.
UrlOpener &urlOpener();
void setUrlOpener(UrlOpener *opener);

}  // namespace sonvera
