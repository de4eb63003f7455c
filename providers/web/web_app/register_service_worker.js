
// The web app keeps itself for use offline through its service worker,
// which only a page served over http(s) can have.
if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register("service_worker.js").catch(function (e) {
    console.warn("Tobrel will not be kept for use offline:", e);
  });
}
