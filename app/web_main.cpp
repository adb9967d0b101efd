// The browser build's entry: starts the game on the page and returns to the browser, which then
// runs its frames.
#include "driver/browser_game.h"

int main() { return tapwright::StartInBrowser() ? 0 : 1; }
