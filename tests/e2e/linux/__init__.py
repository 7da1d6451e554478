"""The Linux program in an X session, read back through the accessibility interface."""
