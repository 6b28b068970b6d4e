// The screen's words for others: Copy puts the text in view on the clipboard as Unicode (a
// document's rows in view as the text file has them, a menu's title and entries, a picture's
// name) with a note of the place; Share hands the place's address and title to the browser's
// share sheet where there is one (a phone), and copies the address elsewhere. Ctrl+C (⌘C) in
// the reader copies too: the reader has no use for it.

// The text Copy puts on the clipboard for the screen (the reader's words) at address (the
// page's, without its #): pure, tested in node.
export function copiedText(text, address) {
  if (!text) return '';
  const place = text.kind === 'document' && text.firstLine > 1 ? `${text.stem}@${text.firstLine}` : text.stem;
  const words = text.kind === 'picture' ? [text.name]
    : text.kind === 'menu' ? [text.heading, ...text.rows.filter((row) => row !== '')]
      : text.rows;
  return `${words.join('\n')}\n\n${text.name} — ${address}#${place}\n`;
}

// page: what the page shows (its text); tell: says a sentence under the picture; screenNow:
// the reader's words as the screen stands this moment (null for none).
export function installCopy(page, tell, screenNow) {
  const copy = document.getElementById('copy');
  const share = document.getElementById('share');
  const addressOf = () => location.href.split('#')[0];
  const put = (words, said) => {
    if (!navigator.clipboard) { tell('This browser lets no page copy; select the text view instead.'); return; }
    navigator.clipboard.writeText(words).then(() => tell(said), () => tell('The browser did not let the page copy.'));
  };
  const copyScreen = () => {
    const text = screenNow() || page.text;  // what is in view this moment, not when it last stood
    if (!text) return;
    put(copiedText(text, addressOf()), 'The words on screen are copied.');
  };
  copy.addEventListener('click', copyScreen);
  document.getElementById('stage').addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey || e.code !== 'KeyC') return;
    e.preventDefault();  // the page's, and no key for the reader (keys.js leaves it)
    copyScreen();
  });
  share.addEventListener('click', () => {
    const title = page.text ? page.text.name : document.title;
    if (navigator.share && matchMedia('(pointer: coarse)').matches) {
      navigator.share({ title, url: location.href }).catch(() => {});  // the person closed the sheet
    } else {
      put(location.href, 'The address of this place is copied.');
    }
  });
}
