#pragma once

// The page's side of the layer, written in JavaScript (dom.js): it makes the elements that
// stand for forms and controls and knows them by handles. Texts are UTF-8.

extern "C" {

// Hooks the page's events that the application handles: keys, presses, leaving the page.
void listes_dom_initialize();
// Unhooks them and removes the error box, once the program has ended.
void listes_dom_finalize();

// A form: a hidden panel with a caption bar, whose close box goes to ListesFormClose, and a
// client area, before the page's standard output pane; a group named by its caption.
int listes_dom_create_form();
// A push button in the client area of form; its clicks go to ListesButtonClicked.
int listes_dom_create_button(int form);
// A single-line edit box in the client area of form.
int listes_dom_create_edit(int form);
// Removes the element of a form or a control and forgets its handle.
void listes_dom_destroy(int handle);

void listes_dom_set_id(int handle, const char *id);
// A form's caption, which the page also takes as its title; a button's caption.
void listes_dom_set_caption(int handle, const char *caption);
// A form's font, for its caption and its controls: the family of size bytes, and then the
// generic sans-serif, at a height of pixels.
void listes_dom_set_font(int form, const char *family, int size, int pixels);
// A form's outer rectangle on the page, or a control's in its form's client area. A form
// that the viewport cannot hold whole there moves up and left as far as needed.
void listes_dom_set_bounds(int handle, int left, int top, int width, int height);
// The name that screen readers give a control (aria-label).
void listes_dom_set_accessible_name(int handle, const char *name);
void listes_dom_set_text(int handle, const char *text);
// The size in bytes of an edit box's text, and the text itself into buffer, which has room
// for that size and a terminating zero.
int listes_dom_text_size(int handle);
void listes_dom_copy_text(int handle, char *buffer, int size);

// Shows a form's panel and puts the focus on control, without scrolling as the page loads;
// in a frame, as the page loads, only remembers control as the one that the focus goes to
// when the user comes into the page. After a restart, control takes the focus, in view.
void listes_dom_show_form(int form, int control);

// The modal error box, over the form shown and centred on it, in its font and in view:
// caption, the stop icon, text and one OK button, which has the focus; the focus goes back
// where it was when the box closes.
void listes_dom_error_box(const char *caption, const char *text);

// An event has been handled: the handler of a button's click has returned. The page hears it
// (so does the closing of the error box), for what follows the program's state.
void listes_dom_event_handled();

// Writes size bytes of UTF-8 to the page's console, as one message, and at the end of the
// page's standard output pane, line ends as lines; a character cut at the end is kept for
// the next write.
void listes_dom_write_console(const char *data, int size);
}
