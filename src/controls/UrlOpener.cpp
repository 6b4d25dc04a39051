#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace sonvera {
namespace {

// The desktop's default opener: no shell and no command line are involved.
// It only says yes or no, and a no is reported as "no application associated".
class DesktopUrlOpener : public UrlOpener {
public:
    int Open(const QUrl &url) override {
        return url.isValid() && QDesktopServices::openUrl(url) ? opencode::Opened : opencode::NoAssociation;
    }
};

DesktopUrlOpener desktopOpener;
UrlOpener *current = &desktopOpener;

}  // namespace

UrlOpener &urlOpener() { return *current; }

void setUrlOpener(UrlOpener *opener) { current = opener ? opener : &desktopOpener; }

}  // namespace sonvera
