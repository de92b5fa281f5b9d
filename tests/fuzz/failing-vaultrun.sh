#!/bin/sh
# Stands in for vaultrun to show that the campaign fails where it must: it stores and gives back a user like
# the game, passes the content, and ends every run the way FAILING_VAULTRUN says (abort, hang or report).
case "$1" in
  prefs)
    [ "$2" = get ] && echo '{"CurrentLevelIndex": {"Value": 0, "HasValue": true}, "Items": []}'
    exit 0 ;;
  play)
    case "$FAILING_VAULTRUN" in
      abort) kill -ABRT $$ ;;
      hang) exec sleep 60 ;;
      report) echo "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1" >&2 ;;
    esac
    exit 0 ;;
esac
exit 0
