#pragma once

namespace tapwright {

/// Starts the game on the page's canvas (#canvas) and hands its frames to the browser, which
/// runs them for as long as the page lives (browser build only). Only the canvas's context is
/// made at once; the sounds, the world and the renderer follow in tasks of their own, so that
/// the page is never held long. Progress is kept in the page's localStorage, the assets come
/// from the preloaded /assets folder, sound goes through Web Audio, vibration to
/// navigator.vibrate, and the developer keys are off. Tells the page
/// through Module.tapwrightFirstFrame() once the first frame is drawn. When it cannot start (no
/// WebGL2) it logs why (module "web"), tells the page through Module.tapwrightStartFailed(reason)
/// and returns false. The page reads the game's state through the exported tapwright_state(),
/// saves the progress through tapwright_save() before another tab takes it over, and opens the
/// sound through tapwright_start_sound() at the player's first gesture.
bool StartInBrowser();

}  // namespace tapwright
