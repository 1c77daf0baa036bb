# The keys that hold where the machine's registry names none (baselib/product/key_settings.h). Being public, these
# defaults guard against accidents only. A release passes its own with -D; `tools/setting_signature.py new-keys` makes
# a pair.

set(HALVANE_PROFILE_STORE_KEY "xLLtBhYU6rjFIDuXVXpqV1FQguQ5" CACHE STRING "The RC4 key text of profile-store files")
set(HALVANE_SETTING_PASSWORD_KEY "wexlatrund" CACHE STRING "The AES key text of the passwords in setting files")
set(HALVANE_SETTING_PASSWORD_IV "5b1e09ac7d2e6f40" CACHE STRING "Their chaining value, 16 characters")
set(HALVANE_SETTING_SIGNING_KEY "\
AAAAQO6aYnbXaoCJVcp/kjpmH+uHTkKRGP6wp1XM8MxcQygZsJGNVdABqIIJBtjIMmeUFa66yFrTi+z6kglhi11DRYsAAABA6ry0vEVaNW3y8DnFQuGg\
EWDRPDKCeo6UJjV9n00B0wEdmT7yB/RLa3JIhL3ajb7+dg1A/rt4GEHL9915KoZoWwAAAEAi14R9WiOBNYzDjzFpObR7jjyNV+bQejdVPiIDlY1w859n\
Ab6AK13R70OCsGk72tH3u+q56J5MMqLUn9vb+JDVAAAAQGHMt5yNZJVINuShnS9NY+x5oxNqk/RN/SmiNbGuWuk32MYldJ+dx+J/Xfl4RFu0TL6QrRi0\
sMeiekHOE5KFJ2sAAABAZtJF8SQoCULqKUbtqNk2lweQ8el+X4R64f/xBB6FlyBGDKj23J6+6AceEjDw4LRhBZeWoZb3xRNpqmtdyVVcrQ=="
  CACHE STRING "The RSA private key that signs setting files")
set(HALVANE_SETTING_VERIFY_KEY "\
AAAAgNrI/9T3bRsOGEDdcJammHfQT3PYA3KXwj1OhsWddCvlD/2/hQdUGRDkkDGeK6ZdQ1A0+Znh7AY8e5dFdzNIv5lCLhmjOZYNT3kli6Jz/qulnS6t\
elyOOxwBFwdLJ9l5jDDQuPKqn7bfbMJU3r8tOb9UfOihEPJyCh8oAr+v7DBpAAAAAwEAAQ=="
  CACHE STRING "The matching public key")
