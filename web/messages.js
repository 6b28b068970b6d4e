// The sentence in place of the picture: an error, the end of the issue, or the loading count.
const message = document.getElementById('message');
const screen = document.getElementById('screen');

// announce: the sentence is also said at once to a screen reader (an error, the end), not a
// count that moves.
export function show(sentence, detail, offerAgain, announce = true) {
  document.getElementById('sentence').textContent = sentence;
  if (announce) document.getElementById('said').textContent = sentence;
  document.getElementById('detail').textContent = detail;
  document.getElementById('again').hidden = !offerAgain;
  message.hidden = false;
  screen.hidden = true;
  document.body.classList.remove('showing');
}

export function hideMessage() {
  message.hidden = true;
  screen.hidden = false;
  document.body.classList.add('showing');
}

// what: what the bytes are for, after the count ("to open PLACE"), if anything.
export function showProgress(got, total, what = '') {
  const whole = total ? ' of ' + total.toLocaleString('en') : '';
  show('Loading the issue…', got.toLocaleString('en') + whole + ' bytes' + (what ? ', ' + what : ''), false, false);
}
