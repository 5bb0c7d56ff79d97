#pragma once
// The menus' look, shared by every screen built in code (the menus, the level's dialogs, the
// lock screens), so they read as one game: colours of backdrops, bars, panels, tiles and
// buttons, and the caption sizes of titles and buttons.

#include "engine/core/Math.h"

namespace cellbreak::style {

// Full-screen backdrop, the bar along a screen's top, a translucent shade over what lies under
// a window, a window's panel and the tiles on it.
inline constexpr engine::Color kBackdrop{0.07f, 0.09f, 0.13f, 1};
inline constexpr engine::Color kTopBar{0.04f, 0.05f, 0.08f, 1};
inline constexpr engine::Color kShade{0, 0, 0, 0.75f};
inline constexpr engine::Color kPanel{0.13f, 0.16f, 0.23f, 0.98f};
inline constexpr engine::Color kTile{0.2f, 0.24f, 0.33f, 1};
// A track under a bar's fill.
inline constexpr engine::Color kTrack{0.2f, 0.22f, 0.28f, 1};
// Buttons: the screen's main action, the others, links and small actions, closing, success.
inline constexpr engine::Color kPrimary{0.95f, 0.58f, 0.12f, 1};
inline constexpr engine::Color kSecondary{0.22f, 0.42f, 0.72f, 1};
inline constexpr engine::Color kLink{0.24f, 0.27f, 0.36f, 1};
inline constexpr engine::Color kClose{0.8f, 0.24f, 0.22f, 1};
inline constexpr engine::Color kGood{0.2f, 0.64f, 0.34f, 1};
// Text: plain, titles and amounts, captions that stay in the background.
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kGold{1, 0.82f, 0.25f, 1};
inline constexpr engine::Color kMuted{0.72f, 0.76f, 0.84f, 1};

// Caption sizes in canvas units: a window's title, a bar's title, a button's caption.
inline constexpr int kTitleSize = 72;
inline constexpr int kBarTitleSize = 64;
inline constexpr int kButtonSize = 48;
// The height of a screen's top bar and of a window's title bar.
inline constexpr float kTopBarHeight = 110;
inline constexpr float kTitleBarHeight = 120;

}  // namespace cellbreak::style
