# bash completion for imgenv: commands, their options, the values of the
# options that take a word from a list, and the files each command reads.

_imgenv_options() {
  case $1 in
    trace) echo "-o --outdir --threshold --linear --range --plot -j --jobs --memory --region --pen
                 --pen-tolerance --edge --trim --sheet --curve --branch --mask --auto --axes -v --verbose --x-axis --y-axis --duration --points --format
                 --decimal --rate --normalise --raw --amplitude --levels --y-unit --size --keep-dc --seamless --values
                 --max-error --floor --segments --style --sustain --loop --cc --tempo --ppq -h --help" ;;
    curves) echo "--json -h --help" ;;
    info) echo "-h --help" ;;
    dump) echo "--start --count -h --help" ;;
    plot) echo "-o --size --scale --grid -h --help" ;;
    export) echo "-o --format --decimal --rate --normalise --raw --amplitude --levels --y-unit --size --keep-dc --seamless
                  --values --max-error --floor --segments --style --sustain --loop --cc --tempo --ppq
                  --duration --points --memory -h --help" ;;
    render) echo "-o --tone --duration --rate -h --help" ;;
    fit) echo "--json --sustain --values --floor --duration -h --help" ;;
  esac
}

_imgenv() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="trace curves info dump plot export render fit help"
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]}
  if [[ $command == help ]]; then
    ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    return
  fi
  case $prev in
    --outdir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --edge) COMPREPLY=($(compgen -W "top centre bottom" -- "$cur")); return ;;
    --region | --pen | --axes) COMPREPLY=($(compgen -W "auto" -- "$cur")); return ;;
    --curve) COMPREPLY=($(compgen -W "all" -- "$cur")); return ;;
    --sheet) COMPREPLY=($(compgen -W "auto off" -- "$cur")); return ;;
    --branch) COMPREPLY=($(compgen -W "upper lower" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "env csv txt json wav wavetable wt breakpoints midi sfz vitallfo" -- "$cur")); return ;;
    --style) COMPREPLY=($(compgen -W "plain csound supercollider pd" -- "$cur")); return ;;
    --decimal) COMPREPLY=($(compgen -W "point comma" -- "$cur")); return ;;
    --sustain) COMPREPLY=($(compgen -W "auto" -- "$cur")); return ;;
    --values) COMPREPLY=($(compgen -W "power amplitude linear" -- "$cur")); return ;;
    --levels) COMPREPLY=($(compgen -W "power amplitude db unit" -- "$cur")); return ;;
    -o | --plot | --mask) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --threshold | --range | -j | --jobs | --memory | --start | --count | --size | --scale | --grid | \
      --pen-tolerance | --duration | --points | --rate | --max-error | --floor | --segments | --tone | \
      --cc | --tempo | --ppq | --loop | --x-axis | --y-axis | --y-unit)
      return ;;  # a number: nothing to offer
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_imgenv_options "$command")" -- "$cur"))
  elif [[ $command == trace || $command == curves ]]; then
    COMPREPLY=($(compgen -f -- "$cur"))
  elif [[ $command == fit && $COMP_CWORD == 2 ]]; then
    COMPREPLY=($(compgen -W "adsr ahdsr dahdsr" -- "$cur"))
  else  # the other commands read an envelope file
    COMPREPLY=($(compgen -f -X '!*.env' -- "$cur") $(compgen -d -- "$cur"))
  fi
}

complete -o filenames -F _imgenv imgenv
