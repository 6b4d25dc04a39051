#pragma once

// The names a desktop knows the windows by. The installed desktop entry
// agrees with them: its file is kDesktopFileName.desktop (Wayland's app id)
// and its StartupWMClass is kApplicationName (the class in X11's WM_CLASS).
namespace sonvera::identity {

inline constexpr char kApplicationName[] = "Sonvera";
inline constexpr char kDesktopFileName[] = "org.example.sonvera";

}  // namespace sonvera::identity
