
// The web app keeps itself for use offline through its service worker,
// which only a page served over http(s) can have. Registered once the page
// has loaded, so that it takes nothing from the program's start; each
// opening then asks the server whether there is a new version (not every
// engine does so by itself). Offline that fails, and the kept one serves.
if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
  addEventListener("load", function () {
    navigator.serviceWorker.register("service_worker.js").then(function (registration) {
      return registration.update().catch(function () {});
    }, function (e) {
      console.warn("Tobrel will not be kept for use offline:", e);
    });
  });
}
