// The page's side of the layer (Dom.h): forms and controls as elements, known to the C++
// side by handles, and the events that go back to it.

var LibraryListesDom = {
  $ListesDom: {
    elements: [null],
    forms: [],
    decoder: null,
    box: null,
    returnFocus: null,
    // The control of a form that had the focus last, which Tab goes on from.
    lastFocus: null,
    // In a frame the page is a guest: it takes no focus by itself, scrolls only itself, and
    // Tab at either end of the tab order leaves it.
    framed: false,
    output: '',
    listeners: [],

    listen: function (target, type, listener, capture) {
      target.addEventListener(type, listener, capture);
      ListesDom.listeners.push([target, type, listener, capture]);
    },

    add: function (element) {
      ListesDom.elements.push(element);
      return ListesDom.elements.length - 1;
    },

    // Puts control at the end of form's client area, that is last in its tab order.
    addControl: function (form, control) {
      ListesDom.elements[form].querySelector('.client').appendChild(control);
      return ListesDom.add(control);
    },

    // The controls of the form that holds the focus, or else of the first form shown, in
    // tab order.
    tabOrder: function () {
      var focus = document.activeElement;
      var form = ListesDom.forms.find(function (f) { return f.contains(focus); }) ||
                 ListesDom.forms.find(function (f) { return !f.hidden; });
      return form ? Array.from(form.querySelector('.client').children) : [];
    },

    // Tab and Shift+Tab go round the controls of the form, as in a window, from the control
    // that had the focus last; in a frame they leave it after the last control and before the
    // first. Tab into the edit box selects its text. While the error box is up, the focus
    // stays on its button, and Escape closes the box as OK does.
    onKeyDown: function (event) {
      if (event.key === 'Escape' && ListesDom.box && ListesDom.box.open) {
        event.preventDefault();
        ListesDom.closeBox();
        return;
      }
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey)
        return;
      if (ListesDom.box && ListesDom.box.open) {
        event.preventDefault();
        ListesDom.box.querySelector('button').focus({preventScroll: true});
        return;
      }
      var order = ListesDom.tabOrder();
      if (order.length === 0)
        return;
      var index = order.indexOf(document.activeElement);
      var from = index >= 0 ? index : order.indexOf(ListesDom.lastFocus);
      var next = from < 0 ? (event.shiftKey ? order.length - 1 : 0)
                          : from + (event.shiftKey ? -1 : 1);
      if (next < 0 || next >= order.length) {
        if (ListesDom.framed && index >= 0)
          return;
        next = (next + order.length) % order.length;
      }
      event.preventDefault();
      ListesDom.focus(order[next]);
      if (order[next].tagName === 'INPUT')
        order[next].select();
    },

    // Gives element the focus, scrolling only this page, as far as needed to show it.
    focus: function (element) {
      element.focus({preventScroll: true});
      ListesDom.reveal(element);
    },

    // Scrolls this page, never the one that holds it in a frame, as far as needed to show
    // element whole, or its top left corner when the viewport cannot hold it.
    reveal: function (element) {
      var r = element.getBoundingClientRect();
      var root = document.documentElement;
      var along = function (low, high, size) {
        return low < 0 || high - low > size ? low : high > size ? high - size : 0;
      };
      var dx = along(r.left, r.right, root.clientWidth);
      var dy = along(r.top, r.bottom, root.clientHeight);
      if (dx || dy)
        window.scrollBy(dx, dy);
    },

    // A control that gets the focus, however it came, is the one Tab goes on from, and shown.
    onFocusIn: function (event) {
      var control = event.target;
      var inForm = function (f) { return f.querySelector('.client').contains(control); };
      if (ListesDom.forms.some(inForm)) {
        ListesDom.lastFocus = control;
        ListesDom.reveal(control);
      }
    },

    // A press anywhere but on a control or the standard output's text leaves the focus on
    // the control that had it, as in a window, or gives it back there; while the error box is
    // up, anywhere but on its button.
    onMouseDown: function (event) {
      var box = ListesDom.box;
      var target = event.target;
      if (box && box.open) {
        if (target !== box.querySelector('button'))
          event.preventDefault();
        return;
      }
      if (target.closest('.client > *, #sortie'))
        return;
      event.preventDefault();
      var last = ListesDom.lastFocus;
      if (last && last.isConnected && document.activeElement !== last)
        ListesDom.focus(last);
    },

    // Where the form is whole in the viewport at its place, it stays there; otherwise it goes
    // up and left as far as needed, never past the page's top left corner. The standard
    // output's pane goes under the main form.
    place: function () {
      var root = document.documentElement;
      ListesDom.forms.forEach(function (form) {
        var b = form.bounds;
        if (!b)
          return;
        form.style.left = Math.max(0, Math.min(b[0], root.clientWidth - b[2])) + 'px';
        form.style.top = Math.max(0, Math.min(b[1], root.clientHeight - b[3])) + 'px';
      });
      var main = ListesDom.forms[0];
      var pane = document.getElementById('sortie');
      if (main && !main.hidden && pane && main.bounds) {
        pane.style.left = main.style.left;
        pane.style.top = parseInt(main.style.top, 10) + main.bounds[3] + 8 + 'px';
        pane.style.width = main.bounds[2] + 'px';
      }
    },

    makeBox: function () {
      var box = document.createElement('dialog');
      box.id = 'ErrorBox';
      box.setAttribute('role', 'alertdialog');
      box.setAttribute('aria-labelledby', 'ErrorBoxCaption');
      box.setAttribute('aria-describedby', 'ErrorBoxMessage');
      box.innerHTML =
          '<div class="caption" id="ErrorBoxCaption"></div>' +
          '<div class="body"><svg class="stop" width="32" height="32" viewBox="0 0 32 32"' +
          ' aria-hidden="true"><circle cx="16" cy="16" r="15" fill="#d00000"' +
          ' stroke="#800000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff"' +
          ' stroke-width="3.5" stroke-linecap="round"/></svg>' +
          '<p class="message" id="ErrorBoxMessage"></p></div>' +
          '<div class="buttons"><button type="button">OK</button></div>';
      box.querySelector('button').addEventListener('click', ListesDom.closeBox);
      document.body.appendChild(box);
      return box;
    },

    // Closes the error box and gives the focus back at once: the box's close event comes
    // later, after input that may have moved the focus since.
    closeBox: function () {
      ListesDom.box.close();
      var target = ListesDom.returnFocus;
      ListesDom.returnFocus = null;
      if (target && target.isConnected)
        ListesDom.focus(target);
    },
  },

  listes_dom_initialize: function () {
    ListesDom.framed = window.self !== window.top;
    ListesDom.listen(document, 'keydown', ListesDom.onKeyDown, true);
    ListesDom.listen(document, 'mousedown', ListesDom.onMouseDown, true);
    ListesDom.listen(document, 'focusin', ListesDom.onFocusIn, false);
    ListesDom.listen(window, 'resize', ListesDom.place, false);
    ListesDom.listen(window, 'pagehide', function () { _ListesPageHide(); }, false);
  },

  listes_dom_finalize: function () {
    ListesDom.listeners.forEach(function (l) {
      l[0].removeEventListener(l[1], l[2], l[3]);
    });
    ListesDom.listeners = [];
    if (ListesDom.box)
      ListesDom.box.remove();
    ListesDom.box = null;
  },

  listes_dom_create_form: function () {
    var form = document.createElement('div');
    form.className = 'form';
    form.hidden = true;
    form.setAttribute('role', 'group');
    form.innerHTML = '<div class="caption"><img class="icon" src="listes.svg" alt=""' +
                     ' width="16" height="16"><span></span><button type="button"' +
                     ' class="close" tabindex="-1" aria-label="Fermer"><svg width="8"' +
                     ' height="7" viewBox="0 0 8 7" aria-hidden="true"><path d="M0 0L7 7M7' +
                     ' 0L0 7" stroke="#000" stroke-width="1.5"/></svg></button></div>' +
                     '<div class="client"></div>';
    document.body.appendChild(form);
    ListesDom.forms.push(form);
    var handle = ListesDom.add(form);
    var caption = form.querySelector('.caption span');
    caption.id = 'listes-caption-' + handle;
    form.setAttribute('aria-labelledby', caption.id);
    form.querySelector('.close').addEventListener('click', function () {
      callUserCallback(function () { _ListesFormClose(handle); });
    });
    return handle;
  },

  listes_dom_create_button: function (form) {
    var button = document.createElement('button');
    button.type = 'button';
    var handle = ListesDom.addControl(form, button);
    button.addEventListener('click', function () { _ListesButtonClicked(handle); });
    return handle;
  },

  listes_dom_create_edit: function (form) {
    var edit = document.createElement('input');
    edit.type = 'text';
    edit.spellcheck = false;
    edit.autocomplete = 'off';
    return ListesDom.addControl(form, edit);
  },

  listes_dom_destroy: function (handle) {
    var element = ListesDom.elements[handle];
    if (!element)
      return;
    ListesDom.forms = ListesDom.forms.filter(function (f) { return f !== element; });
    element.remove();
    ListesDom.elements[handle] = null;
  },

  listes_dom_set_id: function (handle, id) {
    ListesDom.elements[handle].id = UTF8ToString(id);
  },

  listes_dom_set_caption: function (handle, caption) {
    var element = ListesDom.elements[handle];
    var text = UTF8ToString(caption);
    if (element.tagName === 'BUTTON') {
      element.textContent = text;
    } else {
      element.querySelector('.caption span').textContent = text;
      document.title = text;
    }
  },

  listes_dom_set_bounds: function (handle, left, top, width, height) {
    var element = ListesDom.elements[handle];
    var style = element.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    if (ListesDom.forms.includes(element)) {
      element.bounds = [left, top, width, height];
      ListesDom.place();
    }
  },

  listes_dom_set_accessible_name: function (handle, name) {
    ListesDom.elements[handle].setAttribute('aria-label', UTF8ToString(name));
  },

  listes_dom_set_text: function (handle, text) {
    ListesDom.elements[handle].value = UTF8ToString(text);
  },

  listes_dom_text_size: function (handle) {
    return lengthBytesUTF8(ListesDom.elements[handle].value);
  },

  listes_dom_copy_text: function (handle, buffer, size) {
    stringToUTF8(ListesDom.elements[handle].value, buffer, size + 1);
  },

  listes_dom_show_form: function (form, control) {
    ListesDom.elements[form].hidden = false;
    ListesDom.place();
    var element = ListesDom.elements[control];
    if (!element)
      return;
    ListesDom.lastFocus = element;
    if (!ListesDom.framed)
      ListesDom.focus(element);
  },

  listes_dom_error_box: function (caption, text) {
    var box = ListesDom.box || (ListesDom.box = ListesDom.makeBox());
    box.querySelector('.caption').textContent = UTF8ToString(caption);
    box.querySelector('.message').textContent = UTF8ToString(text);
    if (!box.open) {
      ListesDom.returnFocus = document.activeElement === document.body ? ListesDom.lastFocus
                                                                       : document.activeElement;
      box.showModal();
    }
    box.querySelector('button').focus({preventScroll: true});
  },

  listes_dom_write_console: function (data, size) {
    var decoder = ListesDom.decoder || (ListesDom.decoder = new TextDecoder());
    var text = decoder.decode(HEAPU8.subarray(data, data + size), {stream: true});
    if (text.length === 0)
      return;
    console.log(text);
    var pane = document.querySelector('#sortie pre');
    if (pane) {
      ListesDom.output += text;
      pane.textContent = ListesDom.output.replace(/\r\n/g, '\n');
      pane.scrollTop = pane.scrollHeight;
    }
  },
};

autoAddDeps(LibraryListesDom, '$ListesDom');
autoAddDeps(LibraryListesDom, '$callUserCallback');
mergeInto(LibraryManager.library, LibraryListesDom);
