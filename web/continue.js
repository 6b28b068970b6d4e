// The last place read of each issue, kept in the browser's local storage (by the issue's
// address, or a picked file's name and size) and offered as "Continue at …" on a later visit.
// Storage may be full or refused (a private window): the reading goes on without it.
let issueKey = null;

export function keepPlacesFor(key) {
  issueKey = key;
}

export function remember(place, title) {
  if (!issueKey) return;
  try {
    localStorage.setItem('jub.place ' + issueKey, JSON.stringify({ place, title }));
  } catch (err) {
    // kept nowhere, then
  }
}

export function remembered() {
  try {
    const kept = JSON.parse(localStorage.getItem('jub.place ' + issueKey) || 'null');
    return kept && typeof kept.place === 'string' && typeof kept.title === 'string' ? kept : null;
  } catch (err) {
    return null;
  }
}

// The place the address names (after #), or ''.
export function placeInAddress() {
  try {
    return decodeURIComponent(location.hash.slice(1));
  } catch (err) {
    return location.hash.slice(1);
  }
}
