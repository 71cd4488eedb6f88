/*
 * Loads the icon on first use, reuses it for later windows and destroys it with the holder, which
 * must therefore outlive their use of it.
 */
#include "foundations/plugin_icon.h"

#include "mfc/extension_module.h"

namespace {

constexpr int kIcon = 674;
constexpr int kSize = 16;

}  // namespace

Plugin_Icon::~Plugin_Icon() {
  if (icon_) DestroyIcon(icon_);
}

void Plugin_Icon::Apply(CWnd& window) {
  if (icon_ == nullptr)
    icon_ =
        static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kIcon), IMAGE_ICON, kSize, kSize, 0));
  if (icon_) window.SetIcon(icon_, FALSE);
}
