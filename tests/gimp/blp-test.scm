; What the GIMP tests' batch commands call. The driver puts this file into the temporary
; GIMP2_DIRECTORY's scripts folder, after a line defining blp-results-dir. Each batch command
; runs in a Script-Fu of its own, so nothing else carries over from one case to the next.

; ("ok" . value) or ("error" message): a failing procedure call does not end the command.
(define (blp-try thunk)
  (call-with-current-continuation
    (lambda (return)
      (let ((previous *error-hook*))
        (set! *error-hook*
              (lambda (message . irritants)
                (set! *error-hook* previous)
                (return (list "error" message))))
        (let ((value (thunk)))
          (set! *error-hook* previous)
          (cons "ok" value))))))

; Runs one case and writes its outcome to NAME.txt, one item a line: "ok" and the case's
; lines, or "error" and the message. No file means the command never got that far.
(define (blp-case name thunk)
  (let* ((outcome (blp-try thunk))
         (port (open-output-file (string-append blp-results-dir "/" name ".txt"))))
    (for-each (lambda (item) (display item port) (newline port)) outcome)
    (close-output-port port)))

(define (blp-layers image)
  (vector->list (cadr (gimp-image-get-layers image))))

; "name|width|height|alpha|x|y" of a layer.
(define (blp-describe layer)
  (let ((offsets (gimp-drawable-offsets layer)))
    (string-append (car (gimp-item-get-name layer)) "|"
                   (number->string (car (gimp-drawable-width layer))) "|"
                   (number->string (car (gimp-drawable-height layer))) "|"
                   (number->string (car (gimp-drawable-has-alpha layer))) "|"
                   (number->string (car offsets)) "|" (number->string (cadr offsets)))))

; Writes each layer, top first, to PREFIX-K.png as its own pixels (the colour under
; transparent pixels kept), deletes the image and gives one description a layer.
(define (blp-export-layers image prefix)
  (let loop ((layers (blp-layers image)) (k 0) (lines '()))
    (if (null? layers)
        (begin (gimp-image-delete image) (reverse lines))
        (let ((layer (car layers))
              (file (string-append prefix "-" (number->string k) ".png")))
          (file-png-save2 RUN-NONINTERACTIVE image layer file file 0 1 0 0 0 0 0 0 1)
          (loop (cdr layers) (+ k 1) (cons (blp-describe layer) lines))))))

(define (blp-open-png file)
  (car (file-png-load RUN-NONINTERACTIVE file file)))

(define (blp-active image)
  (car (gimp-image-get-active-drawable image)))

; "in|NAME|TYPE" for each parameter, then "out|NAME|TYPE" for each return value.
(define (blp-signature procedure)
  (let* ((info (gimp-procedural-db-proc-info procedure))
         (describe (lambda (direction entry)
                     (string-append direction "|" (cadr entry) "|"
                                    (number->string (car entry))))))
    (let loop ((i 0) (j 0) (lines '()))
      (cond ((< i (list-ref info 6))
             (loop (+ i 1) j
                   (cons (describe "in" (gimp-procedural-db-proc-arg procedure i)) lines)))
            ((< j (list-ref info 7))
             (loop i (+ j 1)
                   (cons (describe "out" (gimp-procedural-db-proc-val procedure j)) lines)))
            (else (reverse lines))))))
