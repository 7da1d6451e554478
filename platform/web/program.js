// The program's name, as a command line would give it, is the path of its script.
if (typeof document !== 'undefined' && document.currentScript)
  Module['thisProgram'] = new URL(document.currentScript.src).pathname;

// A page that cannot start its program (no WebAssembly, a missing file) says so.
Module['onAbort'] = function (what) {
  if (typeof document === 'undefined')
    return;
  var failure = document.createElement('p');
  failure.id = 'failure';
  failure.textContent = 'Le programme n\u2019a pas pu d\u00e9marrer : ' + what;
  document.body.appendChild(failure);
};
