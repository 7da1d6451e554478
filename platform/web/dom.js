// The page's side of the layer (Dom.h): forms and controls as elements, known to the C++
// side by handles, and the events that go back to it.

var LibraryListesDom = {
  $ListesDom: {
    elements: [null],
    forms: [],
    decoder: null,
    box: null,
    returnFocus: null,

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

    // Tab and Shift+Tab go round the controls of the form, as in a window; while the error
    // box is up, the focus stays on its button, and Escape closes the box as OK does.
    onKeyDown: function (event) {
      if (event.key === 'Escape' && ListesDom.box && ListesDom.box.open) {
        event.preventDefault();
        ListesDom.closeBox();
        return;
      }
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey)
        return;
      event.preventDefault();
      if (ListesDom.box && ListesDom.box.open) {
        ListesDom.box.querySelector('button').focus();
        return;
      }
      var order = ListesDom.tabOrder();
      if (order.length === 0)
        return;
      var index = order.indexOf(document.activeElement);
      if (index < 0)
        index = event.shiftKey ? order.length - 1 : 0;
      else
        index = (index + (event.shiftKey ? order.length - 1 : 1)) % order.length;
      order[index].focus();
    },

    // A press anywhere but on a control leaves the focus where it is, as in a window; while
    // the error box is up, anywhere but on its button.
    onMouseDown: function (event) {
      var box = ListesDom.box;
      if (box && box.open) {
        if (event.target !== box.querySelector('button'))
          event.preventDefault();
      } else if (ListesDom.forms.some(function (f) { return f.contains(event.target); }) &&
                 !event.target.matches('button, input')) {
        event.preventDefault();
      }
    },

    makeBox: function () {
      var box = document.createElement('dialog');
      box.id = 'ErrorBox';
      box.innerHTML =
          '<div class="caption"></div>' +
          '<div class="body"><svg class="stop" width="32" height="32" viewBox="0 0 32 32"' +
          ' aria-hidden="true"><circle cx="16" cy="16" r="15" fill="#d00000"' +
          ' stroke="#800000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff"' +
          ' stroke-width="3.5" stroke-linecap="round"/></svg><p class="message"></p></div>' +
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
        target.focus();
    },
  },

  listes_dom_initialize: function () {
    document.addEventListener('keydown', ListesDom.onKeyDown, true);
    document.addEventListener('mousedown', ListesDom.onMouseDown, true);
    window.addEventListener('pagehide', function () { _ListesPageHide(); });
  },

  listes_dom_create_form: function () {
    var form = document.createElement('div');
    form.className = 'form';
    form.hidden = true;
    form.innerHTML = '<div class="caption"><img class="icon" src="listes.svg" alt=""' +
                     ' width="16" height="16"><span></span></div><div class="client"></div>';
    document.body.appendChild(form);
    ListesDom.forms.push(form);
    return ListesDom.add(form);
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
    var style = ListesDom.elements[handle].style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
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
    if (ListesDom.elements[control])
      ListesDom.elements[control].focus();
  },

  listes_dom_error_box: function (caption, text) {
    var box = ListesDom.box || (ListesDom.box = ListesDom.makeBox());
    box.querySelector('.caption').textContent = UTF8ToString(caption);
    box.querySelector('.message').textContent = UTF8ToString(text);
    if (!box.open) {
      ListesDom.returnFocus = document.activeElement;
      box.showModal();
    }
    box.querySelector('button').focus();
  },

  listes_dom_write_console: function (data, size) {
    var decoder = ListesDom.decoder || (ListesDom.decoder = new TextDecoder());
    var text = decoder.decode(HEAPU8.subarray(data, data + size), {stream: true});
    if (text.length > 0)
      console.log(text);
  },
};

autoAddDeps(LibraryListesDom, '$ListesDom');
mergeInto(LibraryManager.library, LibraryListesDom);
