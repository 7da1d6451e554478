// Starts the program: listes.wasm is fetched and compiled while listes.js loads, and each run
// of the program (createListes, from listes.js) is a fresh instance of the compiled module.
// Any failure to start says in one sentence what to do, in place of the form; its technical
// detail goes to the console, once.
var Listes = (function () {
  'use strict';
  var script = new URL('listes.js', document.baseURI);
  var failed = false;
  var documentReady = new Promise(function (resolve) {
    if (document.readyState !== 'loading')
      resolve();
    else
      document.addEventListener('DOMContentLoaded', function () { resolve(); });
  });

  function fail(sentence, detail) {
    if (failed)
      return;
    failed = true;
    if (detail !== undefined)
      console.error(detail);
    documentReady.then(function () {
      var line = document.getElementById('etat');
      line.textContent = sentence;
      line.className = 'echec';
      line.setAttribute('role', 'alert');
      line.hidden = false;
      document.getElementById('sortie').hidden = true;
      document.querySelectorAll('.form').forEach(function (form) { form.remove(); });
    });
  }

  function missing(file, detail) {
    fail('Le fichier ' + file + ' est introuvable sur le serveur\u00a0: copiez-le \u00e0 ' +
         'c\u00f4t\u00e9 de listes.html, puis rechargez la page.', detail);
  }

  function damaged(file, detail) {
    fail('Le fichier ' + file + ' est endommag\u00e9\u00a0: copiez-le de nouveau depuis le ' +
         'dossier construit, puis rechargez la page.', detail);
  }

  function frameForbids(detail) {
    fail('Le cadre qui contient cette page lui interdit de charger son programme\u00a0: ' +
         'ajoutez allow-same-origin \u00e0 l\u2019attribut sandbox de son iframe.', detail);
  }

  // The WebAssembly, fetched and compiled as it arrives, or null after a failure.
  function compile() {
    var url = new URL('listes.wasm', document.baseURI);
    return fetch(url).then(function (response) {
      if (!response.ok) {
        missing('listes.wasm', url + ': HTTP ' + response.status);
        return null;
      }
      var fallback = response.clone();
      return WebAssembly.compileStreaming(response).catch(function (error) {
        if (!(error instanceof TypeError))
          throw error;
        // A server that does not say application/wasm: compiled once all of it is here.
        return fallback.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
      }).catch(function (error) {
        damaged('listes.wasm', error);
        return null;
      });
    }, function (error) {
      if (self.origin === 'null')
        frameForbids(url + ': ' + error);
      else
        fail('Le fichier listes.wasm n\u2019a pas pu \u00eatre charg\u00e9\u00a0: ' +
             'v\u00e9rifiez la connexion au serveur, puis rechargez la page.', url + ': ' + error);
      return null;
    });
  }

  // listes.js, loaded beside the WebAssembly; true once createListes is there.
  function load() {
    return new Promise(function (resolve) {
      var element = document.createElement('script');
      element.src = script;
      element.onload = function () {
        if (typeof createListes === 'function')
          return resolve(true);
        damaged('listes.js', script + ': no createListes once loaded');
        resolve(false);
      };
      element.onerror = function () {
        missing('listes.js', script + ': not loaded');
        resolve(false);
      };
      document.head.appendChild(element);
    });
  }

  // One run of the program, with an empty standard output.
  function run(module) {
    var pane = document.getElementById('sortie');
    pane.querySelector('pre').textContent = '';
    pane.querySelector('.fin').hidden = true;
    createListes({
      thisProgram: script.pathname,
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        }, function (error) { damaged('listes.wasm', error); });
        return {};
      },
      onRuntimeInitialized: function () {
        document.getElementById('etat').hidden = true;
        pane.hidden = false;
      },
      onExit: function (code) {
        var end = pane.querySelector('.fin');
        end.querySelector('span').textContent =
            'Le programme s\u2019est termin\u00e9 (code de sortie ' + code + ').';
        end.hidden = false;
        end.querySelector('button').focus({preventScroll: true});
      },
      onAbort: function (what) {
        fail('Le programme s\u2019est arr\u00eat\u00e9 sur une erreur\u00a0: rechargez la page.',
             what);
      },
    }).catch(function () {});  // onAbort has said it
  }

  if (location.protocol === 'file:') {
    fail('Cette page ne s\u2019ouvre pas depuis un fichier\u00a0: ouvrez-la depuis un serveur ' +
         'web, par exemple avec \u00ab\u00a0./run --web\u00a0\u00bb et l\u2019adresse ' +
         'qu\u2019il affiche.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compileStreaming !== 'function') {
    fail('Ce navigateur n\u2019ex\u00e9cute pas WebAssembly\u00a0: ouvrez cette page dans un ' +
         'navigateur \u00e0 jour, ou activez-y WebAssembly.');
    return;
  }
  var compiled = compile();
  Promise.all([compiled, load(), documentReady]).then(function (ready) {
    if (!ready[0] || !ready[1] || failed)
      return;
    document.querySelector('#sortie .fin button').addEventListener('click', function () {
      run(ready[0]);
    });
    run(ready[0]);
  });
})();
