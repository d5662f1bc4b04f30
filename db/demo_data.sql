-- A small lockersystem for trying the kiosk on a development machine: one kiosk, eight cells,
-- a few bookings around today. Load it after schema.sql into an empty database.
INSERT INTO `tarnelbkg_lockersystem` (`reference`, `systemname`, `locker_port`, `locker_ip`, `screen_width`,
    `screen_height`, `cypher_key`)
VALUES ('DEMO-01', 'Demo kiosk', 8089, '127.0.0.1', 1280, 800, NULL);

INSERT INTO `tarnelbkg_lockercell` (`lockersystem`, `cellnumber`, `state`, `bookingid`, `inside`, `insideconfirmation`,
    `insideconfirmationchecked`)
VALUES (1, 1, 'free', 0, '', '', 0), (1, 2, 'busy', 1, 'keys', '', 0), (1, 3, 'busy', 2, 'keys', '', 0),
    (1, 4, 'free', 0, '', '', 0), (1, 5, 'free', 0, '', '', 0), (1, 6, 'busy', 3, 'keys', '', 0),
    (1, 7, 'free', 0, '', '', 0), (1, 8, 'free', 0, '', '', 0);

INSERT INTO `tarnelbkg_booking` (`lockersystem`, `lockercell`, `name`, `state`, `startdate`, `enddate`, `user`, `object`,
    `code`, `creation`, `lastaction`, `lastactiondate`, `tag`, `expirationnotified`)
VALUES (1, 2, 'Demo drop-off', 'active', NOW(6) - INTERVAL 1 DAY, NOW(6) + INTERVAL 7 DAY, 1, 1, '123456',
        NOW(6) - INTERVAL 1 DAY, 'dropoff', NOW(6) - INTERVAL 1 DAY, '', 0),
    (1, 3, 'Demo collection', 'active', NOW(6) - INTERVAL 2 HOUR, NOW(6) + INTERVAL 2 DAY, 2, 2, '654321',
        NOW(6) - INTERVAL 2 HOUR, 'dropoff', NOW(6) - INTERVAL 2 HOUR, '', 0),
    (1, 6, 'Demo expired', 'active', NOW(6) - INTERVAL 5 DAY, NOW(6) - INTERVAL 1 DAY, 3, 3, '111222',
        NOW(6) - INTERVAL 5 DAY, 'dropoff', NOW(6) - INTERVAL 5 DAY, '', 0);

INSERT INTO `tarnelbkg_personal_code` (`code`, `lockersystem`, `user`, `expiration`)
VALUES ('4321', 1, 1, NULL);

INSERT INTO `tarnelbkg_badge` (`rfid`, `lockersystem`, `user`, `expiration`)
VALUES ('rfid-001', 1, 2, NULL);
