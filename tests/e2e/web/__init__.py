"""The web page in headless Chromium, driven over the DevTools protocol and read back from the
DOM."""
