// Runs after the page script, under the same name in every version: when that script could not
// be had (a host that already serves a new index.html but not yet the script it names, or a
// connection lost just then), the page says so instead of showing a loading bar that never moves.
"use strict";

if (!("tapwright" in window)) {
  document.getElementById("loading").hidden = true;
  document.getElementById("failure-reason").textContent = "The game could not be loaded.";
  document.getElementById("failure-advice").textContent = "Check the connection and reload the page in a moment.";
  document.getElementById("failure").hidden = false;
  // An installed app has no reload of its own.
  const retry = document.getElementById("failure-action");
  retry.hidden = false;
  retry.addEventListener("click", () => location.reload());
}
