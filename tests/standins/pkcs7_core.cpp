// Stands in for the library that the PKCS #7 library depends on. It only has to load, so it is empty.
