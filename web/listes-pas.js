// Step mode: the page runs the traced program (listes-trace.js and listes-trace.wasm, with its
// table of access sites listes-trace.json, built by web/Trace.cmake) in place of listes.wasm,
// and after each action the program's own trace of it is there to step through
// (Module.listesTrace, see web/trace.js). Step mode is on for the address
// listes.html?pas-a-pas; without it, nothing of the traced program is fetched.
var ListesPas = (function () {
  'use strict';
  var wanted = new URLSearchParams(location.search).has('pas-a-pas');
  var sites = null;

  return {
    // Whether the page runs the traced program.
    on: function () { return wanted; },
    // The traced program's files, in place of listes.wasm and listes.js, and its factory.
    wasm: 'listes-trace.wasm',
    script: 'listes-trace.js',
    factory: 'createListesTrace',
    // Fetches the table of the traced program's sites; resolves true once it is here, false
    // (with missing(file, detail) called) when it cannot be had.
    prepare: function (missing) {
      var url = new URL('listes-trace.json', document.baseURI);
      return fetch(url).then(function (response) {
        if (!response.ok) {
          missing('listes-trace.json', url + ': HTTP ' + response.status);
          return false;
        }
        return response.json().then(function (table) {
          sites = table;
          return true;
        });
      }, function (error) {
        missing('listes-trace.json', url + ': ' + error);
        return false;
      });
    },
    // The options of a run of the traced program, on top of the page's.
    options: function (options) {
      options.listesTraceSites = sites;
      return options;
    },
  };
})();
