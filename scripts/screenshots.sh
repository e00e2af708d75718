#!/usr/bin/env bash
# Takes the README's pictures of the window: both tabs, in a light and in a
# dark palette, of the real program on a virtual X server (Xvfb).
#
#   scripts/screenshots.sh [BUILD_DIR]      (default: build)
#
# Light: Qt's Fusion style with its own palette. Dark: the same style with the
# "darker" colour scheme of qt6ct, which is how a desktop without a Qt theme of
# its own gives Qt programs a dark palette; the window adds no switch for it.
# Writes docs/screenshots/window-{encode,decode}{,-dark}.png, and
# window-theme-changed.png: the light window after qt6ct's scheme and font
# were changed while it was open (qt6ct applies its settings at once), and
# window-decode-done.png: the status line after a decode.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# One picture: runs inside xvfb-run, so DISPLAY names a fresh, empty server.
if [ "${1:-}" = --inside ]; then
  picture="$2" argument="$3" program="$4"
  "$program" "$argument" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    id="$(xwininfo -root -tree | awk '/"Tarvinel for Linux"/ { print $1; exit }')"
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "the window did not open" >&2; exit 1; }
  # No window manager gives the window the keyboard: without it, the focus
  # (in the input box at start) would not show.
  xdotool windowfocus "$id"
  sleep 1  # the header of a .trv is read in the background
  if [ -n "${CHANGED_THEME:-}" ]; then
    # qt6ct watches its folder, not the file, and applies a change 3 s later.
    cp "$CHANGED_THEME" "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf.new"
    mv "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf.new" "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
    sleep 5
  fi
  if [ -n "${PRESS_GO:-}" ]; then
    # Alt+G presses GO!; the status line then tells how the run ended.
    xdotool key --window "$id" alt+g
    sleep 2
  fi
  import -window "$id" "$picture"
  exit 0
fi

build="$(cd "${1:-$root/build}" && pwd)"
out="$root/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The files the pictures show, in a folder of their own, named as typed.
mkdir -p "$work/Documentos"
seq 1 5000 > "$work/Documentos/informe.pdf"
"$build/cli/tarvinel-cli" encode --width=3 -f -o "$work/Documentos/copia.trv" "$work/Documentos/informe.pdf"
rm "$work/Documentos/informe.pdf"
seq 1 100 > "$work/Documentos/fotos.zip"

# Settings (remembered folders, qt6ct's own) stay in the work folder.
mkdir -p "$work/light" "$work/dark/qt6ct" "$work/changing/qt6ct"
cat > "$work/dark/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF
cat > "$work/changing/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
custom_palette=false
style=Fusion
EOF
# What that window is changed to while open: a dark scheme with a larger
# font of a wider family.
cat > "$work/changed.conf" <<'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Fonts]
general="DejaVu Serif,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
EOF

shoot() {  # PICTURE ARGUMENT PALETTE [done]
  local picture="$1" argument="$2" palette="$3" after="${4:-}"
  local theme=()
  if [ "$palette" = dark ]; then
    theme=(QT_QPA_PLATFORMTHEME=qt6ct)
  elif [ "$palette" = changing ]; then
    theme=(QT_QPA_PLATFORMTHEME=qt6ct CHANGED_THEME="$work/changed.conf")
  else
    theme=(QT_STYLE_OVERRIDE=Fusion)
  fi
  (cd "$work" && env -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE \
     QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/$palette" "${theme[@]}" \
     ${after:+PRESS_GO=1} \
     xvfb-run -a -s "-screen 0 1280x800x24" \
       "$root/scripts/screenshots.sh" --inside "$out/$picture" "$argument" "$build/window/tarvinel")
  echo "$out/$picture"
}

shoot window-encode.png Documentos/fotos.zip light
shoot window-decode.png Documentos/copia.trv light
shoot window-encode-dark.png Documentos/fotos.zip dark
shoot window-decode-dark.png Documentos/copia.trv dark
shoot window-theme-changed.png Documentos/fotos.zip changing
# Last: the run writes Documentos/informe.pdf.
shoot window-decode-done.png Documentos/copia.trv light done
