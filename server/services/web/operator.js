// The operator page: reads /metrics (and the room server's, when the page names it) every two
// seconds and shows the figures; request rates are the change since the last reading.
"use strict";

const figures = document.getElementById("figures");
const rooms = figures.dataset.rooms;
let last = null;  // {at: ms, byRoute: {route: requests}}

// Prometheus text into {name: [{labels: {..}, value}]}.
function parse(text) {
  const samples = {};
  for (const line of text.split("\n")) {
    if (line === "" || line.startsWith("#")) continue;
    const match = /^([a-zA-Z_:][a-zA-Z0-9_:]*)(?:\{(.*)\})? (\S+)$/.exec(line);
    if (!match) continue;
    const labels = {};
    for (const pair of (match[2] || "").matchAll(/([a-zA-Z_]+)="((?:[^"\\]|\\.)*)"/g))
      labels[pair[1]] = pair[2];
    (samples[match[1]] = samples[match[1]] || []).push({labels, value: Number(match[3])});
  }
  return samples;
}

function value(samples, name) {
  return (samples[name] || []).reduce((sum, s) => sum + s.value, 0);
}

function show(id, text) {
  document.getElementById(id).textContent = text;
}

async function fetchMetrics(url) {
  const response = await fetch(url, {cache: "no-store"});
  if (!response.ok) throw new Error(url + " answered " + response.status);
  return parse(await response.text());
}

function showRates(services, at) {
  const byRoute = {};
  for (const s of services.ra_requests_total || [])
    byRoute[s.labels.route] = (byRoute[s.labels.route] || 0) + s.value;
  const seconds = last ? (at - last.at) / 1000 : 0;
  const rate = (route) => seconds > 0 ? (byRoute[route] - (last.byRoute[route] || 0)) / seconds : NaN;
  const body = document.querySelector("#routes tbody");
  body.replaceChildren();
  let total = 0;
  for (const route of Object.keys(byRoute).sort()) {
    const row = body.insertRow();
    row.insertCell().textContent = route;
    row.insertCell().textContent = seconds > 0 ? rate(route).toFixed(1) : "-";
    row.insertCell().textContent = byRoute[route];
    total += seconds > 0 ? rate(route) : 0;
  }
  show("rate", seconds > 0 ? total.toFixed(1) : "-");
  last = {at, byRoute};
}

async function refresh() {
  const problems = [];
  try {
    const services = await fetchMetrics("/metrics");
    show("online", value(services, "ra_players_online"));
    show("streams", value(services, "ra_open_streams"));
    showRates(services, Date.now());
  } catch (e) {
    problems.push("services: " + e.message);
  }
  if (rooms) {
    try {
      const room = await fetchMetrics(rooms + "/metrics");
      show("rooms", value(room, "rooms_rooms"));
      show("room-players", value(room, "rooms_players"));
    } catch (e) {
      problems.push("room server at " + rooms + ": " + e.message);
    }
  } else {
    show("rooms", "no room server named (--rooms-status)");
  }
  show("status", problems.length ? "Cannot read " + problems.join("; ")
                                 : "Read at " + new Date().toLocaleTimeString());
}

refresh();
setInterval(refresh, 2000);
