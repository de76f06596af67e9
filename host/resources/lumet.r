// The Lumet host's resources: its messages. Compiled by rezc into build/bin/lumet.rsrc.

resource 'STR#' 2015 "Host messages" {
  "The document could not be opened.",                                          // 1
  "There is not enough memory to complete the operation.",                      // 2
  "The extension “^0” could not be loaded.",                                    // 3
  "Recording stopped: the extension could not keep up with the sampling rate.", // 4
  "An extension reported an unexpected error. The operation was not completed.", // 5
  "The settings could not be saved.",                                           // 6
  "The file is not a Lumet document.",                                          // 7
  "The document was written on a machine of the other byte order and has been converted.", // 8
}
