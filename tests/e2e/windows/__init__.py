"""The Windows program under Wine in an X session, read back through the Win32 API by
listes_driver.exe (driver.cpp)."""
