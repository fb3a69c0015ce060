# Sourced by the start-up benchmarks: big_course BUILD_DIR FOLDER makes in FOLDER a copy of the
# built program whose course is a generated 1,000-day course.
big_course() {
  local build=$1 folder=$2
  mkdir -p "$folder/data/assets"
  cp "$build/quorvel_path" "$folder/"
  ln -s "$build/data/qml" "$folder/data/qml"
  ln -s "$build/data/fonts" "$folder/data/fonts"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/gen_course.py" 1000 > "$folder/data/assets/curriculum.json"
}
