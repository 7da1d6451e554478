// The page's side of the layer (Dom.h): forms and controls as elements, known to the C++
// side by handles, and the events that go back to it. What the page that hosts the program
// gives the layer, and what the layer tells it, is Page.md's.

var LibraryListesDom = {
  $ListesDom: {
    elements: [null],
    forms: [],
    decoder: null,
    box: null,
    returnFocus: null,
    // The control of a form that had the focus last, which Tab goes on from.
    lastFocus: null,
    // In a frame the page is a guest: it takes no focus as it loads, and Tab at either end of
    // the tab order leaves it.
    framed: false,
    // True while the first form takes the focus as the page loads, which scrolls nothing.
    loading: false,
    // The scale of the page in a frame narrower than the page (see place).
    zoom: 1,
    listeners: [],

    // Calls the page's callback name with args, when it has one.
    tell: function (name) {
      var callback = Module[name];
      if (callback)
        callback.apply(null, Array.prototype.slice.call(arguments, 1));
    },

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
    // first. From a control of the page outside the forms they go on as the browser has them.
    // Tab into the edit box selects its text. F6 and Shift+F6 leave the form for the page's
    // panes, and from nowhere F6 goes into the form; elsewhere they are the page's. While the
    // error box is up, the focus stays on its button, and Escape closes the box as OK does.
    onKeyDown: function (event) {
      var boxOpen = ListesDom.box && ListesDom.box.open;
      if (event.key === 'Escape' && boxOpen) {
        event.preventDefault();
        ListesDom.closeBox();
        return;
      }
      if ((event.key !== 'Tab' && event.key !== 'F6') || event.altKey || event.ctrlKey ||
          event.metaKey)
        return;
      if (boxOpen) {
        event.preventDefault();
        ListesDom.box.querySelector('button').focus({preventScroll: true});
        return;
      }
      var active = document.activeElement;
      if (active && active !== document.body &&
          !ListesDom.forms.some(function (f) { return f.contains(active); }))
        return;
      if (event.key === 'F6') {
        event.preventDefault();
        if (ListesDom.mainForm() && !event.shiftKey && !ListesDom.mainForm().contains(active))
          ListesDom.focusForm();
        else
          ListesDom.tell('listesNextPane', event.shiftKey ? -1 : 1);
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

    // Gives element the focus and scrolls it into view.
    focus: function (element) {
      element.focus({preventScroll: true});
      ListesDom.reveal(element);
    },

    // Scrolls element into view as far as needed, as the browser does for the focus: this
    // page, and the one that holds it in a frame as far as that one lets it.
    reveal: function (element) {
      element.scrollIntoView({block: 'nearest', inline: 'nearest'});
    },

    // A control that gets the focus, however it came, is the one Tab goes on from, and shown;
    // but for the first focus, as the page loads, which scrolls nothing.
    onFocusIn: function (event) {
      var control = event.target;
      var inForm = function (f) { return f.querySelector('.client').contains(control); };
      if (ListesDom.forms.some(inForm)) {
        ListesDom.lastFocus = control;
        if (!ListesDom.loading)
          ListesDom.reveal(control);
      }
    },

    // The main form, while it is shown.
    mainForm: function () {
      var main = ListesDom.forms[0];
      return main && !main.hidden ? main : null;
    },

    // The focus into the main form, on the control that had it last (Module.listesFocusForm).
    focusForm: function () {
      var form = ListesDom.mainForm();
      if (!form)
        return;
      var last = ListesDom.lastFocus;
      var order = Array.from(form.querySelector('.client').children);
      ListesDom.focus(last && form.contains(last) ? last : order[0]);
    },

    // A press anywhere but on a control or on what the page keeps its own
    // (Module.listesOwnsPress) leaves the focus on the control that had it, as in a window,
    // or gives it back there; while the error box is up, anywhere but on its button.
    onMouseDown: function (event) {
      var box = ListesDom.box;
      var target = event.target;
      if (box && box.open) {
        if (target !== box.querySelector('button'))
          event.preventDefault();
        return;
      }
      var owns = Module['listesOwnsPress'];
      if (target.closest('.client > *') || (owns && owns(target)))
        return;
      event.preventDefault();
      var last = ListesDom.lastFocus;
      if (last && last.isConnected && document.activeElement !== last)
        ListesDom.focus(last);
    },

    // Where the form is whole in the viewport at its place, it stays there; otherwise it goes
    // up and left as far as needed, never past the page's top left corner. On a screen
    // narrower than the main form (a phone, whose browser shows the page at a smaller scale),
    // the form is at the top of the page. Elsewhere, where the page asks for room under the
    // main form (Module.listesRoomUnder) that the viewport does not leave, the form goes up
    // for it, never past the page's top, where that brings all of it into view. In a frame
    // narrower than the page's width (its
    // viewport's, for phones), the page is scaled to the frame's width, as a phone's browser
    // does. The page hears where the main form is (Module.listesFormPlaced), and places its
    // own parts from there. The places are worked out on the viewport that is left once the
    // page is laid out with them, which scrollbars may take a part of.
    place: function () {
      var root = document.documentElement;
      var main = ListesDom.forms[0];
      var width = main && main.bounds ? main.bounds[2] : 0;
      var meta = /width=(\d+)/.exec(
          (document.querySelector('meta[name="viewport"]') || {}).content || '');
      var page = Math.max(width, meta ? Number(meta[1]) : 0);
      var zoom = ListesDom.framed && width && root.clientWidth < page
                     ? root.clientWidth / page : 1;
      ListesDom.zoom = zoom;
      document.body.style.zoom = zoom === 1 ? '' : String(zoom);
      var narrow = !ListesDom.framed && width > 0 && screen.width < width;
      for (var pass = 0; pass < 3; ++pass) {
        var seen = [root.clientWidth, root.clientHeight];
        var across = seen[0] / zoom;
        var down = seen[1] / zoom;
        var placed = function () {
          return {left: parseFloat(main.style.left), top: parseFloat(main.style.top),
                  width: main.bounds[2], height: main.bounds[3], zoom: zoom, narrow: narrow,
                  viewport: {width: across, height: down}};
        };
        ListesDom.forms.forEach(function (form) {
          var b = form.bounds;
          if (!b)
            return;
          form.style.left = Math.max(0, Math.min(b[0], across - b[2])) + 'px';
          form.style.top = (narrow ? 0 : Math.max(0, Math.min(b[1], down - b[3]))) + 'px';
        });
        var room = Module['listesRoomUnder'];
        if (main && !main.hidden && main.bounds && !narrow && room) {
          var under = room(placed()) || 0;
          var top = parseFloat(main.style.top);
          if (under > 0 && top + main.bounds[3] + under > down && main.bounds[3] + under <= down)
            main.style.top = down - main.bounds[3] - under + 'px';
        }
        if (main && !main.hidden && main.bounds)
          ListesDom.tell('listesFormPlaced', placed());
        if (root.clientWidth === seen[0] && root.clientHeight === seen[1])
          break;
      }
    },

    // The error box over the form shown, centred on it, and in view.
    placeBox: function (box) {
      var form = ListesDom.forms.find(function (f) { return !f.hidden; });
      if (form) {
        box.style.inset = 'auto';
        box.style.position = 'absolute';
        box.style.margin = '0';
        var f = form.getBoundingClientRect();
        var b = box.getBoundingClientRect();
        var zoom = ListesDom.zoom;
        box.style.left = (scrollX + f.left + (f.width - b.width) / 2) / zoom + 'px';
        box.style.top = (scrollY + f.top + (f.height - b.height) / 2) / zoom + 'px';
      }
      ListesDom.reveal(box);
    },

    // A copy of one of the page's templates (listes.html): the page's markup, made into
    // elements without any text parsed as HTML.
    make: function (template) {
      return document.getElementById(template).content.firstElementChild.cloneNode(true);
    },

    makeBox: function () {
      var box = ListesDom.make('modele-erreur');
      box.querySelector('button').addEventListener('click', ListesDom.closeBox);
      document.body.appendChild(box);
      return box;
    },

    // Closes the error box and gives the focus back at once: the box's close event comes
    // later, after input that may have moved the focus since. The event that raised the box
    // has then been handled.
    closeBox: function () {
      ListesDom.box.close();
      var target = ListesDom.returnFocus;
      ListesDom.returnFocus = null;
      if (target && target.isConnected)
        ListesDom.focus(target);
      ListesDom.handled();
    },

    // An event has been handled: a button's handler has returned, or the error box that it
    // raised has closed. The page that started the program may follow the program's state
    // from there (Module.listesEventHandled); the program does not know who does.
    handled: function () {
      ListesDom.tell('listesEventHandled');
    },
  },

  listes_dom_initialize: function () {
    ListesDom.framed = window.self !== window.top;
    Module['listesFocusForm'] = ListesDom.focusForm;
    Module['listesCloseForm'] = function () {
      var form = ListesDom.mainForm();
      if (form)
        form.querySelector('.close').click();
    };
    Module['listesRemoveForms'] = function () {
      ListesDom.forms.forEach(function (form) { form.remove(); });
    };
    Module['listesPlaceForm'] = function () { ListesDom.place(); };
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

  // A form goes before the element that the page names (Module.listesFormsBefore), else at
  // the end of the page: screen readers meet them in that order.
  listes_dom_create_form: function () {
    var form = ListesDom.make('modele-fenetre');
    document.body.insertBefore(form, Module['listesFormsBefore'] || null);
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

  listes_dom_set_font: function (form, family, size, pixels) {
    ListesDom.elements[form].style.font =
        pixels + 'px ' + JSON.stringify(UTF8ToString(family, size)) + ', sans-serif';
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
    // As the page loads, the focus goes to the form without scrolling, and in a frame not at
    // all until the user comes into it. After a restart, the page has the focus: the form
    // takes it, in view.
    if (Module['listesRestart']) {
      ListesDom.focus(element);
    } else if (!ListesDom.framed) {
      ListesDom.loading = true;
      element.focus({preventScroll: true});
      ListesDom.loading = false;
    }
  },

  listes_dom_error_box: function (caption, text) {
    var box = ListesDom.box || (ListesDom.box = ListesDom.makeBox());
    box.querySelector('.caption').textContent = UTF8ToString(caption);
    box.querySelector('.message').textContent = UTF8ToString(text);
    var form = ListesDom.forms.find(function (f) { return !f.hidden; });
    box.style.font = form ? form.style.font : '';
    if (!box.open) {
      ListesDom.returnFocus = document.activeElement === document.body ? ListesDom.lastFocus
                                                                       : document.activeElement;
      box.showModal();
    }
    box.querySelector('button').focus({preventScroll: true});
    ListesDom.placeBox(box);
  },

  listes_dom_event_handled: function () {
    ListesDom.handled();
  },

  listes_dom_write_console: function (data, size) {
    var decoder = ListesDom.decoder || (ListesDom.decoder = new TextDecoder());
    var text = decoder.decode(HEAPU8.subarray(data, data + size), {stream: true});
    if (text.length === 0)
      return;
    console.log(text);
    ListesDom.tell('listesOutput', text);
  },
};

autoAddDeps(LibraryListesDom, '$ListesDom');
autoAddDeps(LibraryListesDom, '$callUserCallback');
mergeInto(LibraryManager.library, LibraryListesDom);
